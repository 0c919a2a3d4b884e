// The program's own sign-in windows (Microsoft through the single-sign-on service, WeChat)
// under Xvfb, with the providers' pages served by the reference service: what the windows let
// through, what ends them, and the two sign-ins that end on the home screen.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedOut, screenshot } from "../support/appShellScenes.mjs";
import { freePort, startProgram, waitFor } from "../support/program.mjs";
import { requestClose, windowTitled } from "../support/x11.mjs";

const SESSION_KEY = "kestova-mirelux-auth-v1";
const MICROSOFT = "Sign in with Microsoft";
const WECHAT = "Sign in with WeChat";
const STATE = "kestova_desktop_AAECAwQFBgcICQoLDA0ODw";

describe("sign-in windows in the program", () => {
  let service;
  let program;
  let main;
  let closedPort;

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    closedPort = await freePort();
    program = await startProgram({
      env: {
        KESTOVA_API_BASE: service.baseUrl,
        KESTOVA_SSO_BASE: service.baseUrl,
        KESTOVA_WECHAT_REDIRECT_URI: `${service.baseUrl}/wechat/callback`,
        KESTOVA_MICROSOFT_REDIRECT_URI: `http://127.0.0.1:${await freePort()}/oauth/microsoft/callback`,
        KESTOVA_SIGN_IN_DOMAINS: "kestova.localhost",
      },
    });
    main = await program.ready("main");
    await loadSignedOut(main);
  });
  after(async () => {
    await program?.stop();
    await service?.stop();
  });

  /** Starts a command in the main page; the promise settles with {ok} or {err}. */
  const invoke = (command, args) =>
    main.evaluate(
      (name, values) =>
        window.kestovaShell.invoke(name, values).then(
          (ok) => ({ ok }),
          (err) => ({ err: String(err) }),
        ),
      command,
      args,
    );
  const hop = (to, then) => {
    const query = new URLSearchParams({ to, ...(then ? { then } : {}) });
    return `${service.baseUrl}/dev/providers/hop?${query}`;
  };
  const signInWindow = (title) => waitFor(() => windowTitled(program.pid, title), { what: `the window "${title}"` });
  const noSignInWindow = (title) =>
    waitFor(() => windowTitled(program.pid, title) === undefined, { what: `no window "${title}"` });
  const stillWaiting = async (call) =>
    (await Promise.race([call.then(() => "ended"), new Promise((r) => setTimeout(() => r("waiting"), 1500))])) ===
    "waiting";
  const requestsTo = async (path) => {
    const stats = await (await fetch(`${service.baseUrl}/dev/stats`)).json();
    return stats.requests[`GET ${path}`] ?? 0;
  };
  const captureToken = (authUrl) =>
    invoke("microsoft_oauth_capture_token", { authUrl, expectedCallbackOrigin: `${service.baseUrl}/` });
  const captureCode = (authUrl) =>
    invoke("wechat_oauth_capture_code", { authUrl, redirectUri: `${service.baseUrl}/wechat/callback`, state: STATE });

  it("shows the provider's page without any bridge, and closing it ends the sign-in at once as cancelled", async () => {
    const waitingPage = `${service.baseUrl}/dev/providers/microsoft/complete`;
    const call = captureToken(waitingPage);
    const shown = await signInWindow(MICROSOFT);
    assert.deepEqual([shown.width, shown.height], [560, 740]);
    const target = await program.browser.waitForTarget((t) => t.type() === "page" && t.url() === waitingPage);
    const page = await target.page();
    await page.waitForFunction(() => document.readyState === "complete");
    assert.deepEqual(await page.evaluate(() => [typeof window.kestovaShell, typeof window.qt]), [
      "undefined",
      "undefined",
    ]);
    await screenshot(page, "sign-in-window-microsoft");
    const started = Date.now();
    requestClose(shown.id);
    assert.deepEqual(await call, { err: "Microsoft sign-in was cancelled." });
    assert.ok(Date.now() - started < 10000, "no wait for the time limit");
    await noSignInWindow(MICROSOFT);
  });

  it("gives each window a web profile of its own: what a provider's page stored is gone with the window", async () => {
    const waitingPage = `${service.baseUrl}/dev/providers/microsoft/complete`;
    const storedIn = async (query) => {
      const call = captureToken(`${waitingPage}?${query}`);
      const shown = await signInWindow(MICROSOFT);
      const target = await program.browser.waitForTarget(
        (t) => t.type() === "page" && t.url() === `${waitingPage}?${query}`,
      );
      const page = await target.page();
      await page.waitForFunction(() => document.readyState === "complete");
      const found = await page.evaluate(() => {
        const before = { cookie: document.cookie, local: localStorage.getItem("signed-in-as") };
        document.cookie = "sso-session=ada; max-age=3600; path=/";
        localStorage.setItem("signed-in-as", "ada");
        return before;
      });
      requestClose(shown.id);
      assert.deepEqual(await call, { err: "Microsoft sign-in was cancelled." });
      await noSignInWindow(MICROSOFT);
      return found;
    };
    assert.deepEqual(await storedIn("first=1"), { cookie: "", local: null });
    assert.deepEqual(await storedIn("second=1"), { cookie: "", local: null }, "the next sign-in starts clean");
  });

  it("Microsoft: lets the provider's own steps through and stops at the callback, which is never loaded", async () => {
    const callback = `${service.baseUrl}/sso/callback?token=t1&userId=7&username=mia`;
    // A step on the single-sign-on host that carries no user name yet is no callback.
    const step = `${service.baseUrl}/dev/providers/hop?token=t0&userId=7&to=${encodeURIComponent(callback)}`;
    assert.deepEqual(await captureToken(step), { ok: callback });
    assert.equal(await requestsTo("/sso/callback"), 0);
    await noSignInWindow(MICROSOFT);
  });

  for (const { name, target, captured } of [
    { name: "a host under a maker's domain", target: "http://sso.kestova.localhost:9/cb", captured: true },
    { name: "any other host", target: "http://sso.elsewhere.test:9/cb", captured: false },
  ]) {
    it(`Microsoft: a callback on ${name} ${captured ? "is captured" : "is let through and the wait goes on"}`, async () => {
      const callback = `${target}?token=t2&userId=8&username=ada`;
      const call = captureToken(hop(callback));
      if (captured) {
        assert.deepEqual(await call, { ok: callback });
      } else {
        assert.equal(await stillWaiting(call), true);
        requestClose((await signInWindow(MICROSOFT)).id);
        assert.deepEqual(await call, { err: "Microsoft sign-in was cancelled." });
      }
      await noSignInWindow(MICROSOFT);
    });
  }

  it("Microsoft: a local address is no callback, and with a named callback address only that one is", async () => {
    const session = "token=t3&userId=9&username=eve";
    const expectedCallbackUrl = `http://127.0.0.1:${closedPort}/oauth/microsoft/callback`;
    for (const [target, args] of [
      [`http://localhost:${closedPort}/x?${session}`, {}],
      [`http://127.0.0.1:${closedPort}/x?${session}`, {}],
      [`http://127.0.0.1:${closedPort}/oauth/microsoft/callback/?${session}`, { expectedCallbackUrl }],
      [`${service.baseUrl}/sso/callback?${session}`, { expectedCallbackUrl }],
    ]) {
      const call = invoke("microsoft_oauth_capture_token", {
        authUrl: hop(target),
        expectedCallbackOrigin: `${service.baseUrl}/`,
        ...args,
      });
      assert.equal(await stillWaiting(call), true, target);
      requestClose((await signInWindow(MICROSOFT)).id);
      assert.deepEqual(await call, { err: "Microsoft sign-in was cancelled." }, target);
      await noSignInWindow(MICROSOFT);
    }
    const callback = `${expectedCallbackUrl}?${session}&state=s1`;
    assert.deepEqual(
      await invoke("microsoft_oauth_capture_token", {
        authUrl: hop(callback),
        expectedCallbackOrigin: `${service.baseUrl}/`,
        expectedCallbackUrl,
      }),
      { ok: callback },
    );
    await noSignInWindow(MICROSOFT);
  });

  it("a new sign-in closes the window of the old one, whose call ends as cancelled", async () => {
    const waitingPage = `${service.baseUrl}/dev/providers/microsoft/complete`;
    const first = captureToken(waitingPage);
    const firstWindow = await signInWindow(MICROSOFT);
    const second = captureToken(`${waitingPage}?second=1`);
    assert.deepEqual(await first, { err: "Microsoft sign-in was cancelled." });
    const secondWindow = await signInWindow(MICROSOFT);
    assert.notEqual(secondWindow.id, firstWindow.id);
    assert.equal(await stillWaiting(second), true);
    requestClose(secondWindow.id);
    assert.deepEqual(await second, { err: "Microsoft sign-in was cancelled." });
  });

  const callbackAt = (base, query) => `${base}?${new URLSearchParams(query)}`;
  for (const { name, authUrl, outcome } of [
    {
      name: "a callback whose path has a trailing slash is captured",
      authUrl: () => hop(callbackAt(`${service.baseUrl}/wechat/callback/`, { code: "c1", state: STATE })),
      outcome: { ok: { code: "c1", state: STATE } },
    },
    {
      name: "a callback with another state ends the sign-in with the mismatch",
      authUrl: () => hop(callbackAt(`${service.baseUrl}/wechat/callback`, { code: "c1", state: `${STATE}x` })),
      outcome: { err: "OAuth state mismatch" },
    },
    {
      name: "a callback without a code ends the sign-in",
      authUrl: () => hop(callbackAt(`${service.baseUrl}/wechat/callback`, { state: STATE })),
      outcome: { err: "OAuth callback missing authorization code" },
    },
    {
      name: "a second callback after the first is blocked and ignored",
      authUrl: () =>
        hop(
          callbackAt(`${service.baseUrl}/wechat/callback`, { code: "first", state: STATE }),
          callbackAt(`${service.baseUrl}/wechat/callback`, { code: "second", state: STATE }),
        ),
      outcome: { ok: { code: "first", state: STATE } },
    },
    {
      name: "the same path on another port is no callback",
      authUrl: () => hop(callbackAt(`http://127.0.0.1:${closedPort}/wechat/callback`, { code: "c1", state: STATE })),
      outcome: "waiting",
    },
  ]) {
    it(`WeChat: ${name}`, async () => {
      const call = captureCode(authUrl());
      if (outcome === "waiting") {
        assert.equal(await stillWaiting(call), true);
        const shown = await signInWindow(WECHAT);
        assert.deepEqual([shown.width, shown.height], [420, 560]);
        requestClose(shown.id);
        assert.deepEqual(await call, { err: "WeChat sign-in was cancelled." });
      } else {
        assert.deepEqual(await call, outcome);
      }
      await noSignInWindow(WECHAT);
      assert.equal(await requestsTo("/wechat/callback"), 0, "the callback page is never loaded");
    });
  }

  it("refuses arguments it cannot use before any window opens", async () => {
    const base = service.baseUrl;
    for (const [command, args, error] of [
      [
        "microsoft_oauth_capture_token",
        { authUrl: "/oauth2/authorization/azure", expectedCallbackOrigin: base },
        "Invalid Microsoft auth URL: relative URL without a base",
      ],
      [
        "wechat_oauth_capture_code",
        { authUrl: `${base}/x`, redirectUri: "wechat/callback", state: STATE },
        "Invalid WeChat redirect_uri: relative URL without a base",
      ],
      [
        "wechat_oauth_capture_code",
        { authUrl: `${base}/x`, redirectUri: `${base}/wechat/callback`, state: "  " },
        "WeChat OAuth state is required",
      ],
    ]) {
      assert.deepEqual(await invoke(command, args), { err: error }, command);
    }
    const missingOrigin = await invoke("microsoft_oauth_capture_token", { authUrl: `${base}/x`, expectedCallbackOrigin: " / " });
    assert.match(missingOrigin.err, /^expected_callback_origin is required.*KESTOVA_SSO_BASE/);
    assert.equal(windowTitled(program.pid, MICROSOFT), undefined);
    assert.equal(windowTitled(program.pid, WECHAT), undefined);
  });

  const landsOnHome = async (provider) => {
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    assert.ok(await main.$("[data-testid=home-screen]"));
    const stored = await main.evaluate((key) => JSON.parse(localStorage.getItem(key)), SESSION_KEY);
    assert.equal(stored.user.provider, provider);
    assert.ok(stored.token.length > 0);
  };

  it("Microsoft: when the service offers no sign-in address, the in-app window signs in and the program lands on the home screen", async () => {
    await loadSignedOut(main);
    const faults = await fetch(`${service.baseUrl}/dev/faults`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ method: "GET", path: "/api/public/auth/microsoft/url", status: 405, count: 1 }),
    });
    assert.equal(faults.status, 200);
    await main.click("[data-testid=sign-in-microsoft]");
    await landsOnHome("microsoft");
    await noSignInWindow(MICROSOFT);
  });

  it("WeChat: the sign-in window brings the code back and the program lands on the home screen", async () => {
    await loadSignedOut(main);
    await main.click("[data-testid=sign-in-wechat]");
    await landsOnHome("wechat");
    await noSignInWindow(WECHAT);
    assert.equal(await requestsTo("/wechat/callback"), 0);
  });
});
