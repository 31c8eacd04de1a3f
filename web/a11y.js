// The page's accessible layer beside the game's canvas: what a screen reader or voice control
// meets instead of pixels. The game (engine/platform/web/accessible_page.cpp) sends the controls
// on screen when they change and the lines to say; this file keeps them in the DOM:
//   - a polite live region that says each line;
//   - one labelled <button> per control (role "switch" with aria-checked for the settings'
//     switches), pieces under a group per the game's grouping, in the game's order;
//   - activating a control queues its id, and the game presses it through its own pointer path.
// Nodes are kept by id between updates, so the focus stays where it is while its control does;
// when a popup covers the focused control the focus goes to the popup's first control, and comes
// back when the popup has closed. The layer is off screen but in the accessibility tree.
"use strict";
(function () {
  const root = document.createElement("section");
  root.id = "a11y";
  root.className = "visually-hidden";
  root.setAttribute("aria-label", "Game");
  const heading = document.createElement("h1");
  heading.textContent = "Tripile";
  const live = document.createElement("div");
  live.id = "a11y-live";
  live.setAttribute("role", "status");
  live.setAttribute("aria-live", "polite");
  const controls = document.createElement("div");
  controls.id = "a11y-controls";
  root.append(heading, live, controls);

  const nodes = new Map();   // id -> button
  const groups = new Map();  // group label -> its element
  const queue = [];
  const remembered = [];     // ids the focus left because they went, newest last
  const said = [];           // every line said, for anyone reading the page's state

  // Keys pressed on the layer's controls belong to the page (Tab moves among them, Enter and
  // Space press them): the game's own keyboard play, listening on the window, must not see them.
  for (const type of ["keydown", "keyup", "keypress"]) {
    root.addEventListener(type, (e) => e.stopPropagation());
  }

  function button(control) {
    let b = nodes.get(control.id);
    if (!b) {
      b = document.createElement("button");
      b.type = "button";
      b.dataset.id = control.id;
      b.addEventListener("click", () => queue.push(b.dataset.id));
      nodes.set(control.id, b);
    }
    if (b.textContent !== control.label) b.textContent = control.label;
    if (control.role === "switch") {
      b.setAttribute("role", "switch");
      b.setAttribute("aria-checked", control.checked ? "true" : "false");
    } else {
      b.removeAttribute("role");
      b.removeAttribute("aria-checked");
    }
    return b;
  }

  function group(label) {
    let g = groups.get(label);
    if (!g) {
      g = document.createElement("div");
      g.setAttribute("role", "group");
      g.setAttribute("aria-label", label);
      groups.set(label, g);
    }
    return g;
  }

  function publish(json) {
    let list;
    try {
      list = JSON.parse(json);
    } catch (e) {
      console.error("Tripile: the accessible layer got a broken control list: " + e);
      return;
    }
    const focusedId = document.activeElement && document.activeElement.dataset
      ? document.activeElement.dataset.id : undefined;
    const hadFocus = focusedId !== undefined && nodes.has(focusedId);
    const wanted = [];
    const inGroup = new Map();
    const keep = new Set();
    for (const c of list) {
      keep.add(c.id);
      const b = button(c);
      if (c.group) {
        const g = group(c.group);
        if (!inGroup.has(g)) { inGroup.set(g, []); wanted.push(g); }
        inGroup.get(g).push(b);
      } else {
        wanted.push(b);
      }
    }
    for (const [g, members] of inGroup) place(g, members);
    for (const [label, g] of groups) if (!inGroup.has(g)) { g.remove(); groups.delete(label); }
    place(controls, wanted);
    for (const [id, b] of nodes) if (!keep.has(id)) { b.remove(); nodes.delete(id); }
    // The focus: kept on its control; moved into what covered it; brought back afterwards.
    if (!hadFocus || keep.has(focusedId)) return;
    remembered.push(focusedId);
    if (remembered.length > 8) remembered.shift();
    for (let k = remembered.length - 1; k >= 0; --k) {
      if (nodes.has(remembered[k]) && remembered[k] !== focusedId) {
        const back = remembered[k];
        remembered.length = k;
        nodes.get(back).focus();
        return;
      }
    }
    const first = controls.querySelector("button");
    if (first) first.focus();
  }

  // Puts `children` under `parent` in this order, moving only what is out of place (a moved
  // node that holds the focus would lose it).
  function place(parent, children) {
    let at = parent.firstChild;
    for (const child of children) {
      if (child === at) { at = at.nextSibling; continue; }
      parent.insertBefore(child, at);
    }
    while (at) { const next = at.nextSibling; at.remove(); at = next; }
  }

  function announce(text) {
    said.push(text);
    // A new node per line: screen readers say what is added to a live region.
    const line = document.createElement("p");
    line.textContent = text;
    live.append(line);
    while (live.childNodes.length > 6) live.firstChild.remove();
  }

  function take() {
    return queue.length ? queue.shift() : null;
  }

  window.tripileA11y = { publish, announce, take, said };
  const attach = () => (document.getElementById("stage") || document.body).append(root);
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", attach);
  else attach();
})();
