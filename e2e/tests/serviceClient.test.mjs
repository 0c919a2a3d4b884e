import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { startProgram } from "../support/program.mjs";

// Inside the program every service call of the interface goes through the core's
// `kestova_api_request`; these cases send the records the interface's service client sends.
describe("service calls through the core", () => {
  let service;
  let program;
  let main;
  before(async () => {
    service = await startReferenceService({ testHooks: true });
    program = await startProgram({ env: { KESTOVA_API_BASE: service.baseUrl } });
    main = await program.ready("main");
  });
  after(async () => {
    await program?.stop();
    await service?.stop();
  });

  it("hands the service address to the interface, signs in by test login and lists meetings", async () => {
    const outcome = await main.evaluate(async () => {
      const shell = window.kestovaShell;
      const base = shell.config.apiBase;
      const call = (request) => shell.invoke("kestova_api_request", { request });
      const login = await call({
        url: `${base}/api/public/auth/test-login`,
        method: "POST",
        headers: { accept: "application/json", "content-type": "application/json" },
        body: JSON.stringify({ username: "e2e-user" }),
      });
      const { token } = JSON.parse(login.body).data;
      const list = await call({
        url: `${base}/api/v1/meeting-companion/meetings?page=1&page_size=20`,
        method: "GET",
        headers: { "Content-Type": "application/json", Accept: "application/json", Authorization: `Bearer ${token}` },
      });
      const unsigned = await call({ url: `${base}/api/v1/meeting-companion/meetings`, method: "GET", headers: {} });
      return { base, login, list, unsigned };
    });
    assert.equal(outcome.base, service.baseUrl);
    assert.equal(outcome.login.status, 200);
    assert.deepEqual(Object.keys(outcome.login), ["status", "body"]);
    assert.equal(outcome.list.status, 200);
    assert.deepEqual(JSON.parse(outcome.list.body).items, []);
    assert.equal(outcome.unsigned.status, 401);
    assert.equal(JSON.parse(outcome.unsigned.body).message, "not authenticated");
  });

  it("rejects with the core's code when the service cannot be reached", async () => {
    const failure = await main.evaluate(() =>
      window.kestovaShell
        .invoke("kestova_api_request", { request: { url: "http://127.0.0.1:9/api/auth/login", method: "GET", headers: {} } })
        .catch((error) => error),
    );
    assert.equal(failure, "KESTOVA_REQUEST_UNREACHABLE");
  });
});
