// How views read the capture state.
import { useStore } from "zustand";
import { captureStore, type CaptureState } from "./captureState";

export const useCapture = <T>(select: (state: CaptureState) => T): T => useStore(captureStore, select);
