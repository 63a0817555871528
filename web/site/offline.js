// SPDX-License-Identifier: BSD-2-Clause
// Installs the site's service worker (sw.js), which keeps the site for
// play without the network. It starts once the page has loaded, so that
// keeping the files does not delay the first game.
//
// A page that a worker served and another worker takes over from is of an
// older build than the files now kept: the game page loads itself again
// before its next game (window.consolegames.newBuild).
"use strict";

if ("serviceWorker" in navigator) {
  window.addEventListener("load", () => navigator.serviceWorker.register("sw.js"));
  const servedBy = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (servedBy) (window.consolegames ??= {}).newBuild = true;
  });
}
