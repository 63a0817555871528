// SPDX-License-Identifier: BSD-2-Clause
// A desktop of its own for a screen reader to read a browser on: an Xvfb
// display, a private D-Bus session with its accessibility bus, a
// PulseAudio server that plays into a null sink, speech-dispatcher and
// Orca. Everything it starts lives in one temporary directory, which is its
// home, and ends with it.
//
// What Orca sends to speech is spoken by espeak-ng in real time through a
// speech-dispatcher module of ours that notes each utterance as it begins
// and once it has been spoken whole: an utterance that speech cut off (the
// player typed, or something else came first) has no end. That note is
// what the player heard.
import { execFile, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, watch, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const TOOLS = ["Xvfb", "dbus-daemon", "pulseaudio", "speech-dispatcher", "orca", "espeak-ng", "xdotool", "gsettings"];

// What stops a desktop from starting on this machine, or null.
export async function missingTool() {
  for (const tool of TOOLS) {
    try {
      await run("sh", ["-c", `command -v ${tool}`]);
    } catch {
      return `${tool} is not installed`;
    }
  }
  return null;
}

// The lines a process prints until `found` picks something out of them.
function firstOutput(child, stream, found) {
  return new Promise((resolve, reject) => {
    let said = "";
    child[stream].on("data", (chunk) => {
      said += chunk;
      const value = found(said);
      if (value !== undefined) resolve(value);
    });
    child.on("exit", (code) => reject(new Error(`${child.spawnargs[0]} ended with ${code} before it was ready: ${said}`)));
  });
}

// A display or a sound server that cannot start on this machine at all.
export class Unavailable extends Error {}

export class Desktop {
  static async start() {
    const desktop = new Desktop(mkdtempSync(join(tmpdir(), "consolegames-desktop-")));
    try {
      await desktop.startAll();
    } catch (error) {
      await desktop.close();
      throw error;
    }
    return desktop;
  }

  constructor(dir) {
    this.dir = dir;
    this.children = [];
    const home = join(dir, "home");
    const runtime = join(dir, "run");
    mkdirSync(home);
    mkdirSync(runtime, { mode: 0o700 });
    this.env = {
      PATH: process.env.PATH,
      LANG: "C.UTF-8",
      HOME: home,
      XDG_RUNTIME_DIR: runtime,
      XDG_CONFIG_HOME: join(home, ".config"),
      XDG_DATA_HOME: join(home, ".local", "share"),
      XDG_CACHE_HOME: join(home, ".cache"),
      // GTK programs, Firefox among them, take part in accessibility
      GNOME_ACCESSIBILITY: "1",
    };
    this.speech = new Speech(join(dir, "heard.log"));
    process.on("exit", this.ending);
  }

  spawn(command, args, stdio = "ignore", env = this.env) {
    const child = spawn(command, args, { env, stdio, detached: true });
    this.children.push(child);
    return child;
  }

  async startAll() {
    try {
      await this.startDisplayAndSound();
    } catch (error) {
      throw new Unavailable(error.message);
    }
    for (const [schema, key] of [["org.gnome.desktop.interface", "toolkit-accessibility"],
      ["org.gnome.desktop.a11y.applications", "screen-reader-enabled"]]) {
      await run("gsettings", ["set", schema, key, "true"], { env: this.env });
    }
    this.configureSpeech();
    this.orca = this.spawn("orca", ["--debug-file", join(this.dir, "orca.log")], "ignore", this.orcaEnvironment());
    const ended = new Promise((resolve, reject) => this.orca.on("exit", (code) => reject(new Error(`orca ended with ${code}`))));
    await Promise.race([ended, this.speech.heard((u) => u.text === "Screen reader on.", "Orca's start")]);
  }

  async startDisplayAndSound() {
    const x = this.spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
      ["ignore", "pipe", "ignore"]);
    this.env.DISPLAY = `:${await firstOutput(x, "stdout", (said) => /^(\d+)\n/.exec(said)?.[1])}`;
    const bus = this.spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], ["ignore", "pipe", "ignore"]);
    this.env.DBUS_SESSION_BUS_ADDRESS = await firstOutput(bus, "stdout", (said) => /^(\S+)\n/.exec(said)?.[1]);
    // Started as a daemon, pulseaudio returns once it serves.
    await run("pulseaudio", ["--daemonize=yes", "-n", "--exit-idle-time=-1", "--use-pid-file=yes",
      "-L", "module-native-protocol-unix", "-L", "module-null-sink", "-L", "module-always-sink"], { env: this.env });
  }

  // Orca will not start while another Orca of the same user runs, which it
  // looks for with pgrep, whatever its display: this one is shown none, so
  // that it starts beside a player's own or another run's on its desktop.
  orcaEnvironment() {
    const bin = join(this.dir, "bin");
    mkdirSync(bin);
    writeFileSync(join(bin, "pgrep"), "#!/bin/sh\nexit 1\n", { mode: 0o755 });
    return { ...this.env, PATH: `${bin}:${this.env.PATH}` };
  }

  // speech-dispatcher, started by Orca, with our module alone; symbols are
  // left to Orca, so that what is noted is what Orca sent.
  configureSpeech() {
    const config = join(this.env.XDG_CONFIG_HOME, "speech-dispatcher");
    mkdirSync(join(config, "modules"), { recursive: true });
    writeFileSync(join(config, "speechd.conf"), [
      'AudioOutputMethod "pulse"',
      'AddModule "heard" "sd_generic" "heard.conf"',
      'DefaultModule "heard"',
      "",
    ].join("\n"));
    const speak = join(this.dir, "speak");
    writeFileSync(speak, [
      'log=$1 rate=$2 text=$3',
      'printf "begin %s %s\\n" "$(date +%s.%N)" "$(printf %s "$text" | tr "\\n" " ")" >> "$log"',
      'printf %s "$text" | espeak-ng -s "$rate" --stdin',
      'printf "end %s\\n" "$(date +%s.%N)" >> "$log"',
      "",
    ].join("\n"));
    writeFileSync(join(config, "modules", "heard.conf"), [
      `GenericExecuteSynth "sh ${speak} ${this.speech.path} $RATE \\'$DATA\\'"`,
      'GenericCmdDependency "espeak-ng"',
      'GenericLanguage "en" "en-us" "utf-8"',
      'AddVoice "en" "MALE1" "en-us"',
      "GenericRateAdd 175",
      "GenericRateMultiply 1",
      "",
    ].join("\n"));
  }

  // Keys as the X server gets them from a keyboard: xdotool's names
  // ("Return", "ctrl+c") or, with `text`, the characters of a string.
  async key(...keys) {
    await run("xdotool", ["key", "--delay", "30", ...keys], { env: this.env });
  }

  async type(text) {
    await run("xdotool", ["type", "--delay", "30", text], { env: this.env });
  }

  // Ends all it started, also when the tests end before they close it.
  close() {
    this.speech.close();
    process.off("exit", this.ending);
    this.ending();
    rmSync(this.dir, { recursive: true, force: true });
  }

  ending = () => {
    // the daemons, and every child with the process group it leads
    for (const daemon of ["pulse", "speech-dispatcher"]) {
      try {
        process.kill(Number(readFileSync(join(this.env.XDG_RUNTIME_DIR, daemon, "pid"), "utf8")), "SIGKILL");
      } catch {}
    }
    for (const child of this.children.reverse()) {
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {}
    }
  };
}

// The utterances noted so far, each { text, begin, end } in seconds (end
// null while it is spoken, or for ever when speech cut it off), and a way
// to wait for one.
export class Speech {
  constructor(path) {
    this.path = path;
    writeFileSync(path, "");
    this.utterances = [];
    this.waiters = new Set();
    this.watcher = watch(path, () => this.update());
  }

  update() {
    const utterances = [];
    for (const line of readFileSync(this.path, "utf8").split("\n")) {
      const begin = /^begin (\S+) (.*)$/.exec(line);
      const end = /^end (\S+)$/.exec(line);
      if (begin) utterances.push({ text: begin[2].replace(/\s+/g, " ").trim(), begin: Number(begin[1]), end: null });
      else if (end && utterances.length > 0) utterances.at(-1).end = Number(end[1]);
    }
    this.utterances = utterances;
    for (const waiter of this.waiters) waiter();
  }

  // The first utterance from `from` on, spoken whole, that `found` picks;
  // `what` names it in the error, should none come within a minute.
  heard(found, what, from = 0) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const match = this.utterances.slice(from).find((u) => u.end !== null && found(u));
        if (!match) return;
        done();
        resolve(match);
      };
      const timer = setTimeout(() => {
        done();
        const said = this.utterances.slice(from).map((u) => `  ${u.end === null ? "(cut) " : ""}${u.text}`).join("\n");
        reject(new Error(`never heard ${what}; heard:\n${said}`));
      }, 60_000);
      const done = () => {
        clearTimeout(timer);
        this.waiters.delete(check);
      };
      this.waiters.add(check);
      check();
    });
  }

  close() {
    this.watcher.close();
  }
}
