// The Plan screen: the stage plan's picture with one symbol per channel at its place, scaled to fit
// the screen (or zoomed, then scrolled), each glowing with its channel's level on stage. The plan
// comes once per connection and again when it changes; levels come in the same updates the Levels
// screen reads, and only the symbols whose level changed are touched, in one animation frame however
// many updates came before it. A tap selects (nothing changes on stage); the level buttons set the
// selection in the live scene; in rig check a tap checks the channel instead.
"use strict";

const planScreen = (() => {
  const view = $("planView"), picture = $("planPicture"), scroll = $("planScroll");
  const ZOOMS = [1, 2, 4];
  const REACH_PX = 22; // a tap this close to a small symbol is a tap on it
  // Level 0..100 to its glow: the dark of an unlit symbol to a lamp's amber at full.
  const GLOW = [];
  for (let level = 0; level <= 100; level++) {
    const mix = (from, to) => Math.round(from + (to - from) * level / 100);
    GLOW.push(`rgb(${mix(28, 255)},${mix(35, 198)},${mix(43, 64)})`);
  }

  let geometry = null;     // {area: [w, h] (absent without a picture), symbol: [w, h], places: [x1, y1, ...]}
  let extent = null;       // what is drawn, in plan units: the picture and every symbol
  let symbols = [];        // index 0 is channel 1
  let shown = [];          // the level each symbol shows (-1: none yet)
  const dirty = new Set(); // channels whose level came since the last frame
  let frameAsked = false;
  let visible = false;
  let zoom = 0;
  const selected = new Set();
  let checking = 0;        // the channel the rig check lights (0: none)

  function build(plan) {
    for (const symbol of symbols) symbol.remove();
    symbols = [];
    shown = [];
    geometry = plan && Array.isArray(plan.places) && Array.isArray(plan.symbol) ? plan : null;
    extent = null;
    if (geometry) {
      const [sw, sh] = geometry.symbol, places = geometry.places, count = places.length >> 1;
      let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      const grow = (ax, ay, bx, by) => { x0 = Math.min(x0, ax); y0 = Math.min(y0, ay); x1 = Math.max(x1, bx); y1 = Math.max(y1, by); };
      if (geometry.area) grow(0, 0, geometry.area[0], geometry.area[1]);
      for (let i = 0; i < count; i++) grow(places[2 * i] - sw / 2, places[2 * i + 1] - sh / 2, places[2 * i] + sw / 2, places[2 * i + 1] + sh / 2);
      // Without a picture, room around the symbols, as the desk's plan window leaves it.
      const room = geometry.area ? 0 : sw * 1.25 / 2;
      if (!(x1 > x0 && y1 > y0)) { x0 = 0; y0 = 0; x1 = sw; y1 = sh; }
      extent = { x: x0 - room, y: y0 - room, w: x1 - x0 + 2 * room, h: y1 - y0 + 2 * room };
      const fragment = document.createDocumentFragment();
      for (let i = 0; i < count; i++) {
        const symbol = document.createElement("div");
        symbol.className = "sym";
        symbol.dataset.channel = i + 1;
        symbol.style.left = `${(places[2 * i] - sw / 2 - extent.x) / extent.w * 100}%`;
        symbol.style.top = `${(places[2 * i + 1] - sh / 2 - extent.y) / extent.h * 100}%`;
        symbol.style.width = `${sw / extent.w * 100}%`;
        symbol.style.height = `${sh / extent.h * 100}%`;
        symbol.textContent = String(i + 1);
        fragment.appendChild(symbol);
        symbols.push(symbol);
        shown.push(-1);
        dirty.add(i + 1);
      }
      view.appendChild(fragment);
    }
    for (const channel of [...selected]) if (channel > symbols.length) selected.delete(channel);
    for (const channel of selected) symbols[channel - 1].classList.add("sel");
    checking = 0;
    placePicture();
    marks();
    rig();
    showSelection();
    fit();
    ask();
  }

  function placePicture() {
    const area = geometry && geometry.area;
    if (!area || !extent) { picture.style.display = "none"; return; }
    picture.style.display = "";
    picture.style.left = `${-extent.x / extent.w * 100}%`;
    picture.style.top = `${-extent.y / extent.h * 100}%`;
    picture.style.width = `${area[0] / extent.w * 100}%`;
    picture.style.height = `${area[1] / extent.h * 100}%`;
  }

  // A missing or unreadable picture leaves the plain background.
  function setPicture(url) {
    if (typeof url === "string" && url.startsWith("data:image/")) { picture.hidden = false; picture.src = url; }
    else { picture.hidden = true; picture.removeAttribute("src"); }
  }
  picture.addEventListener("error", () => { picture.hidden = true; });

  // The mark of a channel's kind in the symbol's corner, as the Levels screen shows it; a Dimmer has none.
  function marks() {
    symbols.forEach((symbol, i) => {
      const mark = (state.marks && state.marks[i]) || "";
      let tag = symbol.querySelector("i");
      if (!mark) { if (tag) tag.remove(); return; }
      if (!tag) { tag = document.createElement("i"); symbol.appendChild(tag); }
      if (tag.textContent !== mark) tag.textContent = mark;
    });
  }

  // Scaled so that the whole plan fits the width and the height left below the tabs, times the zoom.
  function fit() {
    if (!visible || !extent) return;
    const below = document.querySelector("#plan .planbar").offsetHeight + $("planLevels").offsetHeight + 48;
    const height = Math.max(160, window.innerHeight - scroll.getBoundingClientRect().top - below);
    const width = scroll.clientWidth;
    const scale = Math.min(width / extent.w, height / extent.h) * ZOOMS[zoom];
    view.style.width = `${extent.w * scale}px`;
    view.style.height = `${extent.h * scale}px`;
    view.style.fontSize = `${Math.max(7, geometry.symbol[0] * scale * 0.4)}px`;
    scroll.style.height = zoom ? `${height}px` : "";
  }

  function ask() {
    if (frameAsked || !visible || dirty.size === 0) return;
    frameAsked = true;
    requestAnimationFrame(paint);
  }

  function paint() {
    frameAsked = false;
    for (const channel of dirty) {
      const symbol = symbols[channel - 1];
      if (!symbol) continue;
      const level = Math.max(0, Math.min(100, state.levels[channel - 1] | 0));
      if (shown[channel - 1] === level) continue;
      if ((shown[channel - 1] >= 55) !== (level >= 55)) symbol.classList.toggle("bright", level >= 55);
      shown[channel - 1] = level;
      symbol.style.backgroundColor = GLOW[level];
      symbol.dataset.level = level;
    }
    dirty.clear();
  }

  function rig() {
    const now = state.rigOn ? state.rigChannel : 0;
    $("plan").classList.toggle("rigcheck", !!state.rigOn);
    $("planHint").textContent = state.rigOn
      ? `Rig check: tap a symbol to check its channel (now ${state.rigChannel}).`
      : "Tap symbols to select them, then set a level.";
    if (now === checking) return;
    if (symbols[checking - 1]) symbols[checking - 1].classList.remove("checking");
    checking = now;
    if (symbols[checking - 1]) symbols[checking - 1].classList.add("checking");
  }

  function sortedSelection() { return [...selected].sort((a, b) => a - b); }

  function showSelection() {
    const channels = sortedSelection();
    $("planSelection").textContent = channels.length === 0 ? "No channel selected"
      : `${channels.length} selected: ${channels.slice(0, 12).join(" ")}${channels.length > 12 ? " \u2026" : ""}`;
    for (const key of document.querySelectorAll("#planLevels button")) key.disabled = channels.length === 0;
  }

  // The symbol under the finger, else the nearest within its reach; of two that overlap, the later
  // channel is drawn on top and is the one hit, as at the desk.
  function channelAt(event) {
    const hit = event.target.closest(".sym");
    if (hit) return Number(hit.dataset.channel);
    if (!extent) return 0;
    const box = view.getBoundingClientRect(), scale = box.width / extent.w;
    const x = extent.x + (event.clientX - box.left) / scale, y = extent.y + (event.clientY - box.top) / scale;
    let best = 0, nearest = (REACH_PX / scale) ** 2;
    for (let i = 0; i < symbols.length; i++) {
      const d = (geometry.places[2 * i] - x) ** 2 + (geometry.places[2 * i + 1] - y) ** 2;
      if (d <= nearest) { nearest = d; best = i + 1; }
    }
    return best;
  }

  view.addEventListener("click", (event) => {
    if ($("controls").disabled) return;
    const channel = channelAt(event);
    if (!channel) return;
    if (state.rigOn) { send({ type: "rig", on: true, channel, level: state.rigLevel }); return; }
    if (selected.has(channel)) selected.delete(channel); else selected.add(channel);
    symbols[channel - 1].classList.toggle("sel", selected.has(channel));
    showSelection();
  });
  $("planClear").addEventListener("click", () => {
    for (const channel of selected) symbols[channel - 1].classList.remove("sel");
    selected.clear();
    showSelection();
  });
  for (const key of document.querySelectorAll("#planLevels button"))
    key.addEventListener("click", () => {
      if (selected.size) send({ type: "planlevel", channels: sortedSelection(), level: Number(key.dataset.level) });
    });
  $("planZoom").addEventListener("click", () => {
    zoom = (zoom + 1) % ZOOMS.length;
    $("planZoom").textContent = `Zoom ${ZOOMS[zoom]}\u00d7`;
    fit();
  });
  window.addEventListener("resize", fit);
  showSelection();

  return {
    // A state message: the plan and picture when they came, then the levels, marks and rig check.
    merge(delta) {
      if ("plan" in delta) build(delta.plan);
      if ("picture" in delta) setPicture(delta.picture);
      if (delta.levels) for (let c = 1; c <= symbols.length; c++) dirty.add(c);
      else if (delta.changed) for (const channel of Object.keys(delta.changed)) dirty.add(Number(channel));
      if (delta.marks || delta.levels) marks();
      if ("rigOn" in delta || "rigChannel" in delta) rig();
      ask();
    },
    setVisible(on) {
      visible = on;
      if (on) { fit(); ask(); }
    },
    selection: sortedSelection,
  };
})();
