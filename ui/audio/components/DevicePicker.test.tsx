import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { routerViewStore } from "../routerView";
import { DevicePicker } from "./DevicePicker";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;

beforeEach(() => {
  routerViewStore.setState({ levels: { microphone: 0, system: 0 } });
  const container = document.createElement("div");
  document.body.replaceChildren(container);
  root = createRoot(container);
  act(() => root.render(<DevicePicker direction="input" />));
});

afterEach(() => act(() => root.unmount()));

const meter = () => document.querySelector<HTMLElement>("[data-testid=device-list-level]");

describe("device picker level", () => {
  it("shows no meter while closed, and in the open list the source's level by the fill's transform", () => {
    act(() => routerViewStore.setState({ levels: { microphone: 0.4, system: 0.9 } }));
    expect(meter()).toBeNull();
    act(() => document.querySelector<HTMLElement>("[data-testid=device-picker-input-button]")!.click());
    expect(meter()?.getAttribute("aria-valuenow")).toBe("40");
    const fill = meter()!.firstElementChild as HTMLElement;
    expect(fill.style.transform).toBe("scaleX(0.4)");
    act(() => routerViewStore.setState({ levels: { microphone: 1.7, system: 0.9 } }));
    expect(meter()?.getAttribute("aria-valuenow")).toBe("100");
    expect(fill.style.transform).toBe("scaleX(1)");
    expect(fill.style.width).toBe("");
  });
});
