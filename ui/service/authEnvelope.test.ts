// @vitest-environment node
import { describe, expect, it } from "vitest";
import { readAuthEnvelope } from "./authEnvelope";

function response(body: string, status = 200, statusText = "") {
  return new Response(body, { status, statusText });
}

describe("readAuthEnvelope", () => {
  it("returns the data of a successful envelope", async () => {
    await expect(readAuthEnvelope(response('{"code":200,"message":"ok","data":{"token":"t"}}'))).resolves.toEqual({
      token: "t",
    });
  });

  it.each([
    ["code 200 without data", response('{"code":200,"message":"No data for you"}'), "No data for you"],
    [
      "a refused envelope",
      response('{"code":401,"message":"Invalid username or password.","data":null}', 401),
      "Invalid username or password.",
    ],
    ["a failing status with a code-200 body", response('{"code":200,"data":{}}', 502, "Bad Gateway"), "Bad Gateway"],
    ["an envelope without message or status text", response('{"code":500}', 500), "Kestova API request failed"],
    ["a JSON body that is not an object", response("null"), "Kestova API request failed"],
    [
      "an HTML page",
      response(`  <html>${"x".repeat(200)}</html>`, 502),
      `Invalid response from Kestova API (HTTP 502): <html>${"x".repeat(114)}`,
    ],
    [
      "an empty body with a status text",
      response("", 503, "Service Unavailable"),
      "Invalid response from Kestova API (HTTP 503): Service Unavailable",
    ],
    ["an empty body", response("   ", 500), "Invalid response from Kestova API (HTTP 500): empty body"],
  ])("fails on %s", async (_case, res, message) => {
    await expect(readAuthEnvelope(res)).rejects.toThrow(new Error(message));
  });
});
