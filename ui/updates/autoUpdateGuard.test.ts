import { beforeEach, describe, expect, it } from "vitest";
import { AUTO_UPDATE_GUARD_KEY, GUARD_PERIOD_MS, mayAttemptInstall, readGuard, recordAttempt } from "./autoUpdateGuard";

const T0 = 1_765_700_000_000;
const store = (value: unknown) => localStorage.setItem(AUTO_UPDATE_GUARD_KEY, JSON.stringify(value));

describe("auto-update guard", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["absent", undefined, true],
    ["another version at the limit", { remoteVersion: "2.0.5", attempts: 2, lastAttemptAt: T0 }, true],
    ["one attempt so far", { remoteVersion: "2.0.4", attempts: 1, lastAttemptAt: T0 }, true],
    ["two attempts within the period", { remoteVersion: "2.0.4", attempts: 2, lastAttemptAt: T0 }, false],
    ["two attempts, period over", { remoteVersion: "2.0.4", attempts: 2, lastAttemptAt: T0 - GUARD_PERIOD_MS }, true],
    ["a key of another type counts as absent", { remoteVersion: "2.0.4", attempts: "2", lastAttemptAt: T0 }, true],
    ["a missing key counts as absent", { remoteVersion: "2.0.4", attempts: 2 }, true],
  ])("%s → may attempt: %s", (_name, guard, allowed) => {
    if (guard !== undefined) store(guard);
    expect(mayAttemptInstall(localStorage, "2.0.4", "2.0.3", T0 + 1000)).toBe(allowed);
  });

  it("blocks a download of the running version and clears the guard", () => {
    store({ remoteVersion: "2.0.3", attempts: 1, lastAttemptAt: T0 });
    expect(mayAttemptInstall(localStorage, "2.0.3", "2.0.3", T0)).toBe(false);
    expect(localStorage.getItem(AUTO_UPDATE_GUARD_KEY)).toBeNull();
  });

  it("counts attempts of one version within the period and starts over otherwise", () => {
    localStorage.setItem(AUTO_UPDATE_GUARD_KEY, "not json");
    expect(readGuard(localStorage)).toBeNull();
    expect(recordAttempt(localStorage, "2.0.4", T0)).toEqual({
      remoteVersion: "2.0.4",
      attempts: 1,
      lastAttemptAt: T0,
    });
    expect(recordAttempt(localStorage, "2.0.4", T0 + 60_000).attempts).toBe(2);
    expect(recordAttempt(localStorage, "2.0.5", T0 + 120_000).attempts).toBe(1);
    expect(recordAttempt(localStorage, "2.0.5", T0 + 120_000 + GUARD_PERIOD_MS).attempts).toBe(1);
    expect(readGuard(localStorage)).toEqual({
      remoteVersion: "2.0.5",
      attempts: 1,
      lastAttemptAt: T0 + 120_000 + GUARD_PERIOD_MS,
    });
  });
});
