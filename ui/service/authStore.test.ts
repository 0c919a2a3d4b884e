import { afterEach, describe, expect, it } from "vitest";
import { authStore } from "./authStore";
import { persistSession, SESSION_STORAGE_KEY, type StoredSession } from "./storedSession";

const session: StoredSession = {
  token: "a.b.c",
  loggedInAt: 1,
  user: { id: "7", email: "ada@example.com", displayName: "Ada", provider: "kestova", avatarInitial: "A" },
};

afterEach(() => {
  localStorage.clear();
  authStore.setState({ session: null, hydrated: false });
});

describe("authStore", () => {
  it("hydrates from storage and marks itself hydrated even when signed out", () => {
    authStore.getState().hydrate();
    expect(authStore.getState()).toMatchObject({ session: null, hydrated: true });
    persistSession(session);
    authStore.getState().hydrate();
    expect(authStore.getState().session).toEqual(session);
  });

  it("logs out by removing the stored key and publishing no session", () => {
    persistSession(session);
    authStore.getState().hydrate();
    const seen: Array<StoredSession | null> = [];
    const unsubscribe = authStore.subscribe((state) => seen.push(state.session));
    authStore.getState().logout();
    unsubscribe();
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
    expect(seen).toEqual([null]);
  });
});
