import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { authRequest } from "./authRequest";

// A server that accepts requests and never answers them.
let silent: Server;
let url: string;

beforeAll(async () => {
  silent = createServer(() => {});
  await new Promise<void>((resolve) => silent.listen(0, "127.0.0.1", resolve));
  url = `http://127.0.0.1:${(silent.address() as AddressInfo).port}/api/auth/login`;
});

afterAll(async () => {
  silent.closeAllConnections();
  await new Promise((resolve) => silent.close(resolve));
});

describe("sign-in calls over the web view's fetch", () => {
  it("give up after 300 seconds with a time-out that names the build-time setting", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const call = authRequest(url, { method: "POST", body: "{}" }).catch((e: unknown) => e);
      await vi.advanceTimersByTimeAsync(299_999);
      let settled = false;
      void call.then(() => (settled = true));
      await Promise.resolve();
      expect(settled).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      const error = (await call) as Error;
      expect(error.message).toMatch(/^Kestova API timed out \(300s\)\..*VITE_KESTOVA_API_BASE/);
    } finally {
      vi.useRealTimers();
    }
  });
});
