// The console's remote page: one WebSocket to the console, state in, presses out. The token a
// paired device keeps lives in this browser's local storage and goes only inside the socket,
// never in an address.
"use strict";

const $ = (id) => document.getElementById(id);
const TOKEN_KEY = "lanternworks.token";
const SEND_GAP_MS = 50; // a fader being dragged sends at most 20 values a second

let socket = null;
let retryMs = 500;
let lostOnce = false; // the console was reached and lost since the page opened
let againTimer = null;
const state = { levels: [], marks: [] };

function send(message) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
}

// ---- Connection ------------------------------------------------------------------------------
function connect() {
  socket = new WebSocket(`ws://${location.host}/ws`);
  socket.onopen = () => {
    retryMs = 500;
    send({ type: "hello", token: localStorage.getItem(TOKEN_KEY) || "" });
  };
  socket.onmessage = (event) => {
    let message;
    try { message = JSON.parse(event.data); } catch { return; }
    receive(message);
  };
  socket.onclose = () => {
    setOnline(false);
    showLink(false, "reconnecting");
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, 5000);
  };
}

function showLink(on, text) {
  $("link").textContent = text;
  $("link").classList.toggle("off", !on);
  $("link").classList.remove("again");
}

// Until the console lets the page in, and whenever it is lost, nothing can be pressed and what
// the page shows is marked as old: a press that goes nowhere must not look as if it went.
function setOnline(on) {
  const wasOnline = !$("controls").disabled;
  $("controls").disabled = !on;
  document.body.classList.toggle("offline", !on);
  $("stale").hidden = on || !(lostOnce || wasOnline);
  if (!on && wasOnline) lostOnce = true;
}

function welcomed() {
  setOnline(true);
  clearTimeout(againTimer);
  if (!lostOnce) { showLink(true, "connected"); return; }
  showLink(true, "connected again");
  $("link").classList.add("again");
  againTimer = setTimeout(() => showLink(true, "connected"), 4000);
}

function receive(message) {
  switch (message.type) {
  case "welcome":
    $("pairing").hidden = true;
    welcomed();
    break;
  case "pair":
    $("pairing").hidden = false;
    showLink(false, "not paired");
    $("pairCode").focus();
    break;
  case "paired":
    localStorage.setItem(TOKEN_KEY, message.token);
    $("pairStatus").textContent = "";
    break;
  case "refused": refused(message); break;
  case "message": $("cmdPrev").textContent = message.text; break;
  case "state": merge(message); break;
  }
}

function refused(message) {
  const status = $("pairStatus");
  if (message.reason === "wrong code") status.textContent = "Wrong code. Look again at the console.";
  else if (message.reason === "locked") status.textContent = `Too many wrong codes: try again in ${message.seconds} s.`;
  else if (message.reason === "busy") { showLink(false, "console busy"); status.textContent = "The console has as many remotes as it takes."; }
  else if (message.reason === "not paired") $("pairing").hidden = false;
  else if (message.text)
      $("cmdPrev").textContent = message.text;
}

// ---- State -----------------------------------------------------------------------------------
// Parts of a state message that are not state: the levels that changed, and the plan and its
// picture, which the Plan screen keeps (plan.js).
const NOT_STATE = new Set(["type", "changed", "plan", "picture"]);
function merge(delta) {
  for (const [key, value] of Object.entries(delta)) if (!NOT_STATE.has(key)) state[key] = value;
  if (delta.levels) buildBars(delta.levels.length);
  else if (delta.marks) labelBars();
  if (delta.changed) for (const [channel, level] of Object.entries(delta.changed)) state.levels[channel - 1] = level;
  show(delta);
  planScreen.merge(delta);
}

function setText(id, text) { const e = $(id); if (e.textContent !== text) e.textContent = text; }

// Controls the finger is on are left alone until it lets go.
function setFader(id, value) { const e = $(id); if (!e.matches(":active") && document.activeElement !== e) e.value = value; }

function show(delta) {
  setText("cueA", state.cueA || "-");
  setText("cueB", state.cueB || "-");
  setText("titleA", state.titleA || "");
  setText("titleB", state.titleB || "");
  const bLive = state.xfade > 4;
  $("sceneA").classList.toggle("live", !bLive);
  $("sceneB").classList.toggle("live", bLive);
  $("progress").style.width = `${state.fading || state.held ? state.progress : 0}%`;
  setText("hold", state.held ? "Resume" : "Hold");
  setText("timeLeft", state.timeLeft ? `${state.timeLeft} s` : "");
  $("blackout").classList.toggle("on", !!state.blackout);
  setFader("xfade", state.xfade);
  setFader("gm", state.gm);
  setText("gmValue", `${Math.round(state.gm * 100 / 255)}%`);
  // A cue's timing ("3/5 d0/2") shows its up time in the number box and whole as the box's hint.
  const upTime = parseFloat(state.fadeTime);
  if (document.activeElement !== $("fadeTime")) $("fadeTime").value = Number.isFinite(upTime) ? String(upTime) : "";
  $("fadeTime").title = state.fadeTime || "";
  $("rigOn").classList.toggle("on", !!state.rigOn);
  // On the Playback screen too: Go there changes the scenes, not the stage, until it ends.
  $("rigBanner").hidden = !state.rigOn;
  setText("rigBannerText", state.rigOn ? `Rig check: only channel ${state.rigChannel} is on stage.` : "");
  setText("rigOn", state.rigOn ? "Stop rig check" : "Start rig check");
  if (document.activeElement !== $("rigChannel")) $("rigChannel").value = state.rigChannel;
  setFader("rigLevel", state.rigLevel);
  setText("rigLevelValue", `${state.rigLevel}%`);
  $("rigChannel").max = state.levels.length;
  if (delta.levels) state.levels.forEach((level, i) => showBar(i, level));
  else if (delta.changed) for (const channel of Object.keys(delta.changed)) showBar(channel - 1, state.levels[channel - 1]);
}

const bars = [];
function buildBars(count) {
  const box = $("bars");
  box.textContent = "";
  bars.length = 0;
  for (let i = 0; i < count; i++) {
    const bar = document.createElement("div");
    bar.className = "bar";
    bar.innerHTML = `<span></span><i></i><b></b>`;
    box.appendChild(bar);
    bars.push(bar);
  }
  labelBars();
}

// Each bar's number, with the mark of its channel's kind after it ("7 N"); a Dimmer has none.
function labelBars() {
  bars.forEach((bar, i) => {
    const mark = state.marks[i] || "";
    bar.children[0].textContent = mark ? `${i + 1} ${mark}` : `${i + 1}`;
    bar.classList.toggle("kind", !!mark);
  });
}

function showBar(i, level) {
  const bar = bars[i];
  if (!bar) return;
  bar.children[1].style.height = `${level}%`;
  bar.children[2].textContent = level;
}

// ---- Controls --------------------------------------------------------------------------------
function button(id, message) { $(id).addEventListener("click", () => send(message())); }

// A fader sends while it moves, at most every SEND_GAP_MS, and always its last value.
function fader(id, message) {
  const e = $(id);
  let last = 0, timer = null;
  const flush = () => { timer = null; last = Date.now(); send(message(Number(e.value))); };
  e.addEventListener("input", () => {
    if (timer) return;
    const wait = SEND_GAP_MS - (Date.now() - last);
    if (wait <= 0) flush(); else timer = setTimeout(flush, wait);
  });
  e.addEventListener("change", () => { if (timer) { clearTimeout(timer); } flush(); });
}

button("go", () => ({ type: "go" }));
button("back", () => ({ type: "back" }));
button("cut", () => ({ type: "cut" }));
button("hold", () => ({ type: state.held ? "resume" : "hold" }));
button("blackout", () => ({ type: "blackout", on: !state.blackout }));
fader("xfade", (value) => ({ type: "xfade", value }));
fader("gm", (value) => ({ type: "gm", value }));

function sendFadeTime(seconds) {
  if (Number.isFinite(seconds)) send({ type: "fadetime", seconds: Math.min(3600, Math.max(0, seconds)) });
}
$("fadeTime").addEventListener("change", () => sendFadeTime(parseFloat($("fadeTime").value)));
$("fadeUp").addEventListener("click", () => sendFadeTime((parseFloat(state.fadeTime) || 0) + 0.5));
$("fadeDown").addEventListener("click", () => sendFadeTime((parseFloat(state.fadeTime) || 0) - 0.5));

// Command: the keys type into the line; Enter sends it, to run as if typed at the desk.
let line = "";
function showLine() { $("cmdLine").textContent = line; }
for (const key of document.querySelectorAll(".keypad button")) {
  key.addEventListener("click", () => {
    const act = key.dataset.act;
    if (act === "backspace") line = line.slice(0, -1);
    else if (act === "clear") line = "";
    else if (act === "enter") {
      if (line.trim()) { send({ type: "command", line }); $("cmdPrev").textContent = line; }
      line = "";
    } else if (line.length < 256) line += key.dataset.key;
    showLine();
  });
}

// Rig check.
function rigChannel() { return Math.max(1, Math.min(state.levels.length || 1, parseInt($("rigChannel").value, 10) || 1)); }
function sendRig(on) { send({ type: "rig", on, channel: rigChannel(), level: Number($("rigLevel").value) }); }
$("rigOn").addEventListener("click", () => sendRig(!state.rigOn));
$("rigEnd").addEventListener("click", () => sendRig(false));
$("rigChannel").addEventListener("change", () => { if (state.rigOn) sendRig(true); });
fader("rigLevel", () => ({ type: "rig", on: !!state.rigOn, channel: rigChannel(), level: Number($("rigLevel").value) }));
button("rigNext", () => ({ type: "rigstep", step: 1 }));
button("rigPrev", () => ({ type: "rigstep", step: -1 }));

// Pairing.
$("pairForm").addEventListener("submit", (event) => {
  event.preventDefault();
  send({ type: "pair", code: $("pairCode").value.trim() });
  $("pairCode").value = "";
});

// Screens.
for (const tab of document.querySelectorAll("#tabs button")) {
  tab.addEventListener("click", () => {
    for (const t of document.querySelectorAll("#tabs button")) t.classList.toggle("on", t === tab);
    for (const s of document.querySelectorAll(".screen")) s.classList.toggle("on", s.id === tab.dataset.screen);
    planScreen.setVisible(tab.dataset.screen === "plan");
  });
}

connect();
