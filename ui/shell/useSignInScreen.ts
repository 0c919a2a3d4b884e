// How the sign-in screen's views read its state.
import { useStore } from "zustand";
import { signInScreenStore, type SignInScreenState } from "./signInScreen";

export const useSignInScreen = <T>(select: (state: SignInScreenState) => T): T => useStore(signInScreenStore, select);
