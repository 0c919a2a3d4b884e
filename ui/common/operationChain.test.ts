import { describe, expect, it } from "vitest";
import { createOperationChain } from "./operationChain";

describe("operation chain", () => {
  it("starts each operation after the previous one settled, failure or not", async () => {
    const chain = createOperationChain();
    const order: string[] = [];
    const first = chain.run(async () => {
      await Promise.resolve();
      order.push("first");
      throw new Error("first failed");
    });
    const second = chain.run(async () => {
      order.push("second");
      return 2;
    });
    await expect(first).rejects.toThrow("first failed");
    await expect(second).resolves.toBe(2);
    expect(order).toEqual(["first", "second"]);
  });
});
