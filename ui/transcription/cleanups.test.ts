import { describe, expect, it } from "vitest";
import { Cleanups } from "./cleanups";

describe("cleanups by name", () => {
  it("end an effect started again under its name first, and end everything once on runAll", () => {
    const ended: string[] = [];
    const cleanups = new Cleanups();
    cleanups.replace("keepalive", () => ended.push("keepalive 1"));
    cleanups.replace("heartbeat", () => ended.push("heartbeat"));
    cleanups.replace("keepalive", () => ended.push("keepalive 2"));
    expect(ended).toEqual(["keepalive 1"]);

    cleanups.run("heartbeat");
    cleanups.runAll();
    cleanups.runAll();
    expect(ended).toEqual(["keepalive 1", "heartbeat", "keepalive 2"]);
  });
});
