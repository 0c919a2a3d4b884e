import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { createProofKey } from "./proofKey";

describe("the sign-in proof key", () => {
  it("is a fresh 43-character verifier whose SHA-256 is the challenge, both base64url", async () => {
    const first = await createProofKey();
    const second = await createProofKey();
    for (const key of [first, second]) {
      expect(key.verifier).toMatch(/^[A-Za-z0-9_-]{43}$/);
      expect(key.challenge).toBe(createHash("sha256").update(key.verifier).digest("base64url"));
    }
    expect(second.verifier).not.toBe(first.verifier);
  });
});
