// Inside vitest's jsdom the built-in WebSocket cannot open a connection: its events are created
// in another realm than the one that dispatches them. Tests that talk to a real socket put the
// `ws` package's browser-style WebSocket in its place; `vi.unstubAllGlobals()` undoes it.
import { vi } from "vitest";
import { WebSocket as NodeWebSocket } from "ws";

export function useNodeWebSocket(): void {
  vi.stubGlobal("WebSocket", NodeWebSocket);
}
