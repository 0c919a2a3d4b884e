import { afterEach, describe, expect, it, vi } from "vitest";
import { attachFindShortcut, attachQuickNoteShortcut, attachSearchShortcut } from "./shortcuts";
import { createUiStore } from "../window/uiStore";

function press(init: KeyboardEventInit): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { cancelable: true, ...init });
  window.dispatchEvent(event);
  return event;
}

describe("keyboard shortcuts", () => {
  const cleanups: Array<() => void> = [];
  afterEach(() => cleanups.splice(0).forEach((cleanup) => cleanup()));

  it.each([
    { name: "Ctrl+K", init: { key: "k", ctrlKey: true } },
    { name: "Cmd+K", init: { key: "k", metaKey: true } },
  ])("$name focuses the search while the side menu is open", ({ init }) => {
    const ui = createUiStore();
    ui.setState({ sidebarOpen: true });
    const focus = vi.fn();
    cleanups.push(attachSearchShortcut(window, ui, focus));
    expect(press(init).defaultPrevented).toBe(true);
    expect(focus).toHaveBeenCalledOnce();
  });

  it("Ctrl+K with the side menu closed does nothing, and does not open it", () => {
    const ui = createUiStore();
    const focus = vi.fn();
    cleanups.push(attachSearchShortcut(window, ui, focus));
    expect(press({ key: "k", ctrlKey: true }).defaultPrevented).toBe(false);
    expect(focus).not.toHaveBeenCalled();
    expect(ui.getState().sidebarOpen).toBe(false);
  });

  it.each([
    { name: "Ctrl+F, menu closed", init: { key: "f", ctrlKey: true }, open: false, asks: true },
    { name: "Cmd+F, menu open", init: { key: "F", metaKey: true }, open: true, asks: true },
    { name: "F alone", init: { key: "f" }, open: false, asks: false },
    { name: "Ctrl+Alt+F", init: { key: "f", ctrlKey: true, altKey: true }, open: false, asks: false },
  ])("$name opens the side menu at its search: $asks", ({ init, open, asks }) => {
    const ui = createUiStore();
    ui.setState({ sidebarOpen: open });
    cleanups.push(attachFindShortcut(window, ui));
    expect(press(init).defaultPrevented).toBe(asks);
    expect(ui.getState()).toMatchObject({ sidebarOpen: open || asks, searchRequested: asks });
  });

  it.each([
    { name: "Ctrl+N", init: { key: "n", ctrlKey: true }, creates: true },
    { name: "Cmd+N", init: { key: "N", metaKey: true }, creates: true },
    { name: "N alone", init: { key: "n" }, creates: false },
    { name: "Ctrl+Shift+N", init: { key: "N", ctrlKey: true, shiftKey: true }, creates: false },
  ])("$name makes a quick note: $creates", ({ init, creates }) => {
    const quickNote = vi.fn();
    cleanups.push(attachQuickNoteShortcut(window, quickNote));
    press(init);
    expect(quickNote).toHaveBeenCalledTimes(creates ? 1 : 0);
  });
});
