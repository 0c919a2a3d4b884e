import { describe, expect, it } from "vitest";
import { startsWindowDrag } from "./dragRegion";

function inBar(html: string): Element {
  const bar = document.createElement("header");
  bar.innerHTML = html;
  document.body.replaceChildren(bar);
  return bar.querySelector("#target") ?? bar;
}

describe("title bar drag region", () => {
  it.each([
    { where: "the bar itself", html: "", drags: true },
    { where: "a title text", html: '<span id="target">Sent</span>', drags: true },
    { where: "an icon inside a button", html: '<button><svg id="target"></svg></button>', drags: false },
    { where: "an input", html: '<input id="target">', drags: false },
    { where: "a text area", html: '<textarea id="target"></textarea>', drags: false },
    { where: "a select", html: '<select id="target"></select>', drags: false },
    { where: "a link", html: '<a id="target" href="#">x</a>', drags: false },
    { where: "a menu", html: '<div role="menu"><span id="target">x</span></div>', drags: false },
    { where: "editable text", html: '<div contenteditable="true"><b id="target">x</b></div>', drags: false },
    { where: "text marked not editable", html: '<div contenteditable="false" id="target">x</div>', drags: true },
    {
      where: "an element marked not draggable",
      html: '<div data-no-drag><span id="target">x</span></div>',
      drags: false,
    },
  ])("a press on $where starts a drag: $drags", ({ html, drags }) => {
    expect(startsWindowDrag(inBar(html))).toBe(drags);
  });
});
