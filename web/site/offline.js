// SPDX-License-Identifier: BSD-2-Clause
// Installs the site's service worker (sw.js), which keeps the site for
// play without the network. It starts once the page has loaded, so that
// keeping the files does not delay the first game.
"use strict";

if ("serviceWorker" in navigator) {
  window.addEventListener("load", () => navigator.serviceWorker.register("sw.js"));
}
