// How views read the window's player.
import { useStore } from "zustand";
import type { PlayerState } from "../playback/linePlayer";
import { windowPlayer } from "./windowPlayer";

export const usePlayer = <T>(select: (state: PlayerState) => T): T => useStore(windowPlayer().store, select);
