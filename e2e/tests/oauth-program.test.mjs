// Browser sign-ins in the real program against the reference service's provider stand-ins. The
// system browser is a stand-in `xdg-open` that writes down each address and, when the test asks
// it to, visits it the way a person who approves the sign-in would.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import {
  chmod,
  mkdir,
  mkdtemp,
  readFile,
  rm,
  writeFile,
} from "node:fs/promises";
import { request as httpRequest } from "node:http";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { loadSignedOut, screenshot, testSession } from "../support/appShellScenes.mjs";
import {
  freePort,
  programPath,
  startProgram,
  waitFor,
} from "../support/program.mjs";

// How long the service keeps a Google sign-in open before it answers EXPIRED.
const GOOGLE_TRANSACTION_SECONDS = 6;
const SESSION_KEY = "kestova-mirelux-auth-v1";

async function standInBrowser(home) {
  const bin = join(home, "bin");
  await mkdir(bin, { recursive: true });
  const log = join(home, "opened-urls");
  const mode = join(home, "browser-mode");
  await writeFile(mode, "watch");
  await writeFile(
    join(bin, "xdg-open"),
    `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\nif [ "$(cat '${mode}')" = approve ]; then curl -fsSL -o /dev/null "$1"; fi\n`,
  );
  await chmod(join(bin, "xdg-open"), 0o755);
  return {
    bin,
    /** "watch": only write the address down; "approve": also visit it. */
    setMode: (value) => writeFile(mode, value),
    opened: async () =>
      (await readFile(log, "utf8").catch(() => "")).split("\n").filter(Boolean),
  };
}

// Hands `link` to the running program the way the desktop does: a second start with the link.
function deliverLink(program, link) {
  const child = spawn(programPath, [link], {
    env: program.env,
    stdio: "ignore",
  });
  return new Promise((resolve) => child.once("exit", (code) => resolve(code)));
}

// A GET to the loopback receiver with the headers given, as any local process can send it.
function getFromReceiver(address, headers) {
  return new Promise((resolve, reject) => {
    const request = httpRequest(address, { headers }, (response) => {
      response.resume();
      response.on("end", () => resolve(response.statusCode));
    });
    request.on("error", reject);
    request.end();
  });
}

// Whether a listener could take `port` on 127.0.0.1 right now.
function portIsFree(port) {
  return new Promise((resolve) => {
    const server = createServer();
    server.once("error", () => resolve(false));
    server.listen(port, "127.0.0.1", () => server.close(() => resolve(true)));
  });
}

const textOf = (page, testId) =>
  page.$eval(`[data-testid=${testId}]`, (node) => node.textContent.trim());
const waitForText = (page, testId, expected) =>
  page.waitForFunction(
    (id, want) =>
      document.querySelector(`[data-testid=${id}]`)?.textContent.trim() ===
      want,
    { timeout: 30000 },
    testId,
    expected,
  );

describe("browser sign-ins in the program", () => {
  let service;
  let program;
  let main;
  let browser;
  let home;
  let microsoftRedirectUri;

  before(async () => {
    service = await startReferenceService({
      testHooks: true,
      extraArgs: [
        "--google-transaction-ttl",
        String(GOOGLE_TRANSACTION_SECONDS),
      ],
    });
    home = await mkdtemp(join(tmpdir(), "kestova-e2e-oauth-"));
    browser = await standInBrowser(home);
    // A port of its own, so that runs side by side do not meet on the default 8767.
    microsoftRedirectUri = `http://127.0.0.1:${await freePort()}/oauth/microsoft/callback`;
    program = await startProgram({
      env: {
        PATH: `${browser.bin}:${process.env.PATH}`,
        KESTOVA_API_BASE: service.baseUrl,
        KESTOVA_SSO_BASE: service.baseUrl,
        KESTOVA_MICROSOFT_REDIRECT_URI: microsoftRedirectUri,
      },
    });
    main = await program.ready("main");
    await loadSignedOut(main);
  });
  after(async () => {
    await program?.stop();
    await service?.stop();
    if (home) await rm(home, { recursive: true, force: true });
  });

  it("Google: waits for the browser with cancel and reopen, and a cancel ends the wait", async () => {
    const before = (await browser.opened()).length;
    await main.click("[data-testid=sign-in-google]");
    await main.waitForSelector("[data-testid=sign-in-google-wait]");
    assert.equal(await textOf(main, "sign-in-google"), "…");
    assert.equal(
      await textOf(main, "sign-in-google-wait"),
      "Finish signing in with Google in your browser.CancelReopen browser",
    );
    for (const other of [
      "sign-in-wechat",
      "sign-in-microsoft",
      "sign-in-kestova",
    ]) {
      assert.equal(
        await main.$eval(`[data-testid=${other}]`, (button) => button.disabled),
        true,
        `${other} waits`,
      );
    }
    const [authorizationUrl] = await waitFor(
      async () => {
        const lines = (await browser.opened()).slice(before);
        return lines.length >= 1 && lines;
      },
      { what: "Google's page opened in the browser" },
    );
    assert.match(
      authorizationUrl,
      new RegExp(
        `^${service.baseUrl}/dev/providers/google/approve\\?transactionId=`,
      ),
    );
    assert.deepEqual(await seriousAccessibilityFindings(main), []);
    await screenshot(main, "oauth-program-google-waiting");

    await main.click("[data-testid=sign-in-google-reopen]");
    await waitFor(
      async () => (await browser.opened()).slice(before).length === 2,
      { what: "the page opened again" },
    );
    assert.equal((await browser.opened()).at(-1), authorizationUrl);

    await main.click("[data-testid=sign-in-google-cancel]");
    await waitForText(
      main,
      "sign-in-provider-message",
      "Sign-in was cancelled.",
    );
    assert.equal(await main.$("[data-testid=sign-in-google-wait]"), null);
    assert.equal(await textOf(main, "sign-in-google"), "Sign in with Google");
    assert.equal(
      await main.evaluate(() =>
        window.kestovaShell
          .invoke("google_oauth_reopen")
          .catch((e) => String(e)),
      ),
      "LOGIN_CANCELLED",
    );
  });

  it("Google: a sign-in the browser never finishes ends when the service lets it expire", async () => {
    await main.click("[data-testid=sign-in-google]");
    await main.waitForSelector("[data-testid=sign-in-google-wait]");
    await waitForText(
      main,
      "sign-in-provider-message",
      "Sign-in timed out. Please try again.",
    );
    assert.equal(await main.$("[data-testid=sign-in-google-wait]"), null);
    assert.equal(
      await textOf(main, "toast"),
      "Sign-in timed out. Please try again.",
    );
  });

  it("Google: approving in the browser signs in and lands on the home screen", async () => {
    await browser.setMode("approve");
    await main.click("[data-testid=sign-in-google]");
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    assert.ok(await main.$("[data-testid=home-screen]"));
    const stored = await main.evaluate(
      (key) => JSON.parse(localStorage.getItem(key)),
      SESSION_KEY,
    );
    assert.equal(stored.user.provider, "google");
    assert.ok(stored.token.length > 0);
    await browser.setMode("watch");
  });

  it("Microsoft: the provider's redirect reaches the loopback receiver and the program lands on the home screen", async () => {
    await loadSignedOut(main);
    await browser.setMode("approve");
    const before = (await browser.opened()).length;
    await main.click("[data-testid=sign-in-microsoft]");
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    const [opened] = (await browser.opened()).slice(before);
    assert.match(
      opened,
      new RegExp(`^${service.baseUrl}/dev/providers/microsoft/login\\?`),
    );
    assert.equal(
      new URL(opened).searchParams.get("redirectUri"),
      microsoftRedirectUri,
    );
    const stored = await main.evaluate(
      (key) => JSON.parse(localStorage.getItem(key)),
      SESSION_KEY,
    );
    assert.equal(stored.user.provider, "microsoft");
    await browser.setMode("watch");
  });

  /** Starts a Microsoft sign-in from the sign-in screen; answers the sign-in page the browser was given. */
  async function startMicrosoft() {
    await loadSignedOut(main);
    const before = (await browser.opened()).length;
    await main.click("[data-testid=sign-in-microsoft]");
    const [loginUrl] = await waitFor(
      async () => {
        const lines = (await browser.opened()).slice(before);
        return lines.length >= 1 && lines;
      },
      { what: "the Microsoft page opened in the browser" },
    );
    return { loginUrl, state: new URL(loginUrl).searchParams.get("state") };
  }
  const storedSession = () => main.evaluate((key) => JSON.parse(localStorage.getItem(key)), SESSION_KEY);

  it("Microsoft: requests that are not the callback leave the receiver waiting, and another user's code signs nobody in", async () => {
    const { loginUrl, state } = await startMicrosoft();
    assert.match(new URL(loginUrl).searchParams.get("codeChallenge"), /^[\w-]{43}$/);
    const receiver = new URL(microsoftRedirectUri);
    const host = { Host: receiver.host };
    for (const [what, query, headers] of [
      ["another state", `code=x&state=${state}0`, host],
      ["no state", "code=x", host],
      ["a page's script", `code=x&state=${state}`, { ...host, Origin: "http://evil.test" }],
      ["another host", `code=x&state=${state}`, { Host: `evil.test:${receiver.port}` }],
    ]) {
      assert.equal(await getFromReceiver(`${microsoftRedirectUri}?${query}`, headers), 400, what);
    }
    assert.equal(await textOf(main, "sign-in-microsoft"), "…", "the sign-in still waits");
    assert.equal(await portIsFree(Number(receiver.port)), false, "the receiver keeps its port");

    // Another local user read the state and signs in as themselves with it, under a proof key of
    // their own, then hands the receiver their code.
    const challenge = createHash("sha256").update("the intruder's own verifier").digest("base64url");
    const lookup = new URL(`${service.baseUrl}/api/public/auth/microsoft/url`);
    for (const [key, value] of Object.entries({ redirectUri: microsoftRedirectUri, state, codeChallenge: challenge, codeChallengeMethod: "S256" })) {
      lookup.searchParams.set(key, value);
    }
    const theirPage = new URL((await (await fetch(lookup)).json()).data.loginUrl);
    theirPage.searchParams.set("username", "intruder");
    const theirCallback = (await fetch(theirPage, { redirect: "manual" })).headers.get("location");
    assert.equal(new URL(theirCallback).searchParams.get("state"), state);
    assert.equal(await getFromReceiver(theirCallback, host), 200);
    await waitFor(async () => (await textOf(main, "sign-in-microsoft")) !== "…", { what: "the sign-in to end" });
    assert.equal(await main.$("[data-testid=main-layout]"), null);
    assert.equal(await storedSession(), null, "nobody is signed in");
  });

  it("Microsoft: idle connections to the receiver do not hold it past the real callback", async () => {
    const { loginUrl } = await startMicrosoft();
    const port = Number(new URL(microsoftRedirectUri).port);
    const idle = await Promise.all(
      Array.from({ length: 30 }, () => new Promise((resolve, reject) => {
        const socket = connect(port, "127.0.0.1", () => resolve(socket));
        socket.on("error", reject);
      })),
    );
    try {
      assert.equal((await fetch(loginUrl)).status, 200, "the provider's redirect reaches the receiver");
      await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
      assert.equal((await storedSession()).user.provider, "microsoft");
    } finally {
      for (const socket of idle) socket.destroy();
    }
  });

  it("Microsoft: a link carrying someone's session during the pending sign-in is ignored", async () => {
    const { loginUrl, state } = await startMicrosoft();
    const intruder = await testSession(service.baseUrl, "intruder-by-link");
    const ignored = new Promise((resolve) => {
      const watch = (message) => {
        if (!message.text().startsWith("[oauth] ignored a Microsoft sign-in redirect")) return;
        main.off("console", watch);
        resolve(message.text());
      };
      main.on("console", watch);
    });
    const link = `kestova://oauth/microsoft/callback?${new URLSearchParams({ token: intruder.token, userId: intruder.user.id, username: "intruder-by-link", state })}`;
    assert.equal(await deliverLink(program, link), 0);
    const logged = await ignored;
    assert.doesNotMatch(logged, /token|intruder|\?/, "the log line carries no query");
    assert.equal(await textOf(main, "sign-in-microsoft"), "…", "the sign-in still waits");
    assert.equal(await storedSession(), null);

    assert.equal((await fetch(loginUrl)).status, 200);
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    const stored = await storedSession();
    assert.equal(stored.user.provider, "microsoft");
    assert.notEqual(stored.user.id, intruder.user.id);
  });

  it("Microsoft: a deep link with another state is ignored, the one with the pending state signs in", async () => {
    await loadSignedOut(main);
    const before = (await browser.opened()).length;
    await main.click("[data-testid=sign-in-microsoft]");
    const [loginUrl] = await waitFor(
      async () => {
        const lines = (await browser.opened()).slice(before);
        return lines.length >= 1 && lines;
      },
      { what: "the Microsoft page opened in the browser" },
    );
    // The provider's answer, taken without following it to the loopback receiver.
    const answer = await fetch(loginUrl, { redirect: "manual" });
    const callback = new URL(answer.headers.get("location"));
    const code = callback.searchParams.get("code");
    const state = callback.searchParams.get("state");

    assert.equal(
      await deliverLink(
        program,
        `kestova://oauth/microsoft/callback?code=${code}&state=${state}0`,
      ),
      0,
    );
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(
      await textOf(main, "sign-in-microsoft"),
      "…",
      "a link with another state leaves the sign-in waiting",
    );
    assert.equal(await main.$("[data-testid=main-layout]"), null);

    assert.equal(
      await deliverLink(
        program,
        `kestova://oauth/microsoft/callback?code=${code}&state=${state}`,
      ),
      0,
    );
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    const stored = await main.evaluate(
      (key) => JSON.parse(localStorage.getItem(key)),
      SESSION_KEY,
    );
    assert.equal(stored.user.provider, "microsoft");
  });
});
