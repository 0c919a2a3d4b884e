// The observable sign-in state of this window. Sign-in flows persist a session and publish
// it here; sign-out and an expired sign-in clear both the storage and the store. A token the
// service renews on any call is published here too.
import { createStore } from "zustand/vanilla";
import { loginWithGoogle } from "./googleSignIn";
import { loginWithKestova } from "./kestovaSignIn";
import { loginWithMicrosoft } from "./microsoftSignIn";
import { clearStoredSession, getStoredSession, type StoredSession } from "./storedSession";
import { onSessionRenewed } from "./tokenRenewal";
import { loginWithWeChat } from "./wechatSignIn";

export interface AuthState {
  session: StoredSession | null;
  hydrated: boolean;
  /** Loads the stored session; an unreadable or incomplete value means signed out. */
  hydrate(): void;
  /** Forgets the stored session and publishes "signed out". */
  logout(): void;
  /** Makes a session (already stored) the current one. */
  publishSession(session: StoredSession | null): void;
  /** Signs in with a Kestova user name and password, stores the session and publishes it. */
  loginKestova(username: string, password: string): Promise<StoredSession>;
  /** Signs in with Google through the system browser, stores the session and publishes it. */
  loginGoogle(): Promise<StoredSession>;
  /** Signs in with Microsoft through the single-sign-on service, stores the session and publishes it. */
  loginMicrosoft(): Promise<StoredSession>;
  /** Signs in with WeChat in the program's sign-in window, stores the session and publishes it. */
  loginWeChat(): Promise<StoredSession>;
}

export const authStore = createStore<AuthState>()((set) => ({
  session: null,
  hydrated: false,
  hydrate: () => set({ session: getStoredSession(), hydrated: true }),
  logout: () => {
    clearStoredSession();
    set({ session: null });
  },
  publishSession: (session) => set({ session }),
  loginKestova: async (username, password) => {
    const session = await loginWithKestova(username, password);
    set({ session });
    return session;
  },
  loginGoogle: async () => {
    const session = await loginWithGoogle();
    set({ session });
    return session;
  },
  loginMicrosoft: async () => {
    const session = await loginWithMicrosoft();
    set({ session });
    return session;
  },
  loginWeChat: async () => {
    const session = await loginWithWeChat();
    set({ session });
    return session;
  },
}));

onSessionRenewed((session) => authStore.getState().publishSession(session));
