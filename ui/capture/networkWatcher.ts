// Watches the browser's online flag while recording: its "online" and "offline" events and a
// poll every 3 s, with one call per change. Starting while offline reports offline at once.
import type { NetworkState } from "./captureDeps";

export const NETWORK_POLL_MS = 3000;

export function startNetworkWatcher(network: NetworkState, onChange: (online: boolean) => void): () => void {
  let online = true;
  const check = () => {
    const now = network.online();
    if (now === online) return;
    online = now;
    onChange(now);
  };
  check();
  network.events.addEventListener("online", check);
  network.events.addEventListener("offline", check);
  const poll = setInterval(check, NETWORK_POLL_MS);
  return () => {
    clearInterval(poll);
    network.events.removeEventListener("online", check);
    network.events.removeEventListener("offline", check);
  };
}
