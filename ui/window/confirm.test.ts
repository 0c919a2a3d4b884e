import { describe, expect, it } from "vitest";
import { createConfirmer } from "./confirm";
import { createUiStore } from "./uiStore";

const request = (title: string) => ({ title, message: `${title}?` });

describe("requestConfirm", () => {
  it("shows the request and answers with the user's choice", async () => {
    const store = createUiStore();
    const { requestConfirm, answerConfirm } = createConfirmer(store);
    const answer = requestConfirm(request("Delete note?"));
    expect(store.getState().confirmDialog).toEqual(request("Delete note?"));
    answerConfirm(true);
    await expect(answer).resolves.toBe(true);
    expect(store.getState().confirmDialog).toBeNull();
  });

  it("answers a pending request with false when a new one arrives, and keeps the new one", async () => {
    const store = createUiStore();
    const { requestConfirm, answerConfirm } = createConfirmer(store);
    const first = requestConfirm(request("First"));
    const second = requestConfirm(request("Second"));
    await expect(first).resolves.toBe(false);
    expect(store.getState().confirmDialog?.title).toBe("Second");
    answerConfirm(true);
    await expect(second).resolves.toBe(true);
  });

  it("ignores an answer when nothing is pending", () => {
    const store = createUiStore();
    const { answerConfirm } = createConfirmer(store);
    expect(() => answerConfirm(true)).not.toThrow();
    expect(store.getState().confirmDialog).toBeNull();
  });
});
