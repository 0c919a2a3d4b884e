import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { requestConfirm } from "../../window/confirm";
import { ConfirmDialog } from "./ConfirmDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const byTestId = (id: string) => document.querySelector<HTMLElement>(`[data-testid=${id}]`);

describe("confirmation dialog", () => {
  let root: Root;
  beforeEach(() => {
    const container = document.createElement("div");
    document.body.replaceChildren(container);
    root = createRoot(container);
    act(() => root.render(<ConfirmDialog />));
  });
  afterEach(() => act(() => root.unmount()));

  /** The answer comes wrapped: an async function would otherwise wait for it. */
  async function ask(request: Parameters<typeof requestConfirm>[0]): Promise<{ answer: Promise<boolean> }> {
    let answer!: Promise<boolean>;
    await act(async () => {
      answer = requestConfirm(request);
    });
    return { answer };
  }

  it("shows the texts with the default labels, and a danger tone on the confirm button", async () => {
    const { answer } = await ask({ title: "Delete note?", message: '"Kickoff" will be deleted.', tone: "danger" });
    expect(byTestId("confirm-dialog")?.textContent).toBe('Delete note?"Kickoff" will be deleted.ConfirmCancel');
    expect(byTestId("confirm-accept")?.className).toContain("shell-danger-btn");
    await act(async () => byTestId("confirm-accept")?.click());
    await expect(answer).resolves.toBe(true);
    expect(byTestId("confirm-dialog")).toBeNull();
  });

  it.each([
    { way: "Escape", answerBy: () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })) },
    { way: "a click on the backdrop", answerBy: () => byTestId("confirm-backdrop")?.click() },
    { way: "the cancel button", answerBy: () => byTestId("confirm-cancel")?.click() },
  ])("answers false on $way", async ({ answerBy }) => {
    const { answer } = await ask({ title: "Switch recording?", message: "Pause it?", cancelLabel: "Not now" });
    await act(async () => answerBy());
    await expect(answer).resolves.toBe(false);
  });

  it("keeps a click inside the dialog from answering", async () => {
    await ask({ title: "Title", message: "Message" });
    await act(async () => byTestId("confirm-dialog")?.click());
    expect(byTestId("confirm-dialog")).not.toBeNull();
  });

  it("enables the confirm button only while the checkbox is ticked, and unticks it for the next request", async () => {
    await ask({ title: "Start?", message: "Inform everyone.", checkboxLabel: "Everyone was informed" });
    const accept = () => byTestId("confirm-accept") as HTMLButtonElement;
    expect(accept().disabled).toBe(true);
    await act(async () => byTestId("confirm-checkbox")?.click());
    expect(accept().disabled).toBe(false);
    await act(async () => byTestId("confirm-checkbox")?.click());
    expect(accept().disabled).toBe(true);
    await act(async () => byTestId("confirm-checkbox")?.click());
    const { answer: next } = await ask({
      title: "Start?",
      message: "Inform everyone.",
      checkboxLabel: "Everyone was informed",
    });
    expect(accept().disabled).toBe(true);
    await act(async () => byTestId("confirm-cancel")?.click());
    await expect(next).resolves.toBe(false);
  });
});
