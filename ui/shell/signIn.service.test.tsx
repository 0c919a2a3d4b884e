// The sign-in screen in the real application root against the reference service, reached the
// way the program reaches it (the core's proxy, played by a shell that forwards requests).
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { authStore } from "../service/authStore";
import { SESSION_STORAGE_KEY } from "../service/storedSession";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { serviceBackedShell, type ProxyRequestRecord } from "../test-support/serviceBackedShell";
import { forceAnswer, requestCounts, seedMeeting } from "../test-support/serviceTestHooks";
import { App } from "./App";
import { resetSignInScreen } from "./signInScreen";
import { uiStore } from "../window/uiStore";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ACCOUNT = { username: "ada", password: " correct horse " };
const LOGIN = "POST /api/auth/login";
const UNUSED_PORT_BASE = "http://127.0.0.1:1";

let service: ReferenceService;
let root: Root;
let requests: ProxyRequestRecord[];

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true, accounts: [ACCOUNT] });
  await seedMeeting(service, ACCOUNT.username, { title: "Budget review" });
});
afterAll(() => service.stop());

const byTestId = (id: string) => document.querySelector<HTMLElement>(`[data-testid=${id}]`);
const textOf = (id: string) => byTestId(id)?.textContent ?? null;

async function until<T>(probe: () => T | null | undefined | false, what: string): Promise<T> {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
  }
}

async function startApp(apiBase: string): Promise<void> {
  const shell = serviceBackedShell({ apiBase });
  requests = shell.requests;
  window.kestovaShell = shell.shell;
  const container = document.createElement("div");
  document.body.replaceChildren(container);
  root = createRoot(container);
  act(() => root.render(<App />));
  await until(() => byTestId("sign-in-screen"), "the sign-in screen");
}

async function click(id: string): Promise<void> {
  await act(async () => byTestId(id)!.click());
}

function typeInto(id: string, value: string): void {
  const input = byTestId(id) as HTMLInputElement;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setValue.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function submitForm(username: string, password: string): Promise<void> {
  if (!byTestId("sign-in-form")) await click("sign-in-kestova");
  typeInto("sign-in-username", username);
  typeInto("sign-in-password", password);
  await click("sign-in-continue");
}

beforeEach(async () => {
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
});

afterEach(async () => {
  act(() => root.unmount());
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null, hydrated: false });
  resetSignInScreen();
  uiStore.setState({ toastMessage: null });
  await new Promise((resolve) => setTimeout(resolve, 0));
});

describe("signing in with a Kestova account", () => {
  it("stores the session, shows home with the synced meeting list, and signing out returns to the screen", async () => {
    await startApp(service.baseUrl);
    await forceAnswer(service, { path: "/api/auth/login", delayMs: 300, count: 1 });
    await submitForm(`  ${ACCOUNT.username}  `, ACCOUNT.password);

    expect(textOf("sign-in-continue")).toBe("Signing in…");
    expect((byTestId("sign-in-continue") as HTMLButtonElement).disabled).toBe(true);
    await click("sign-in-continue");

    await until(() => byTestId("main-layout"), "the main layout");
    expect(requests.filter((r) => r.url.endsWith("/api/auth/login")).map((r) => JSON.parse(r.body!))).toEqual([
      { username: ACCOUNT.username, password: ACCOUNT.password },
    ]);
    expect((await requestCounts(service))[LOGIN]).toBe(1);
    const stored = JSON.parse(localStorage.getItem(SESSION_STORAGE_KEY)!);
    expect(stored.user).toMatchObject({ displayName: "ada", provider: "kestova", avatarInitial: "A" });
    expect(stored.token.split(".")).toHaveLength(3);
    expect(authStore.getState().session).toEqual(stored);
    expect(textOf("toast")).toBe("Signed in successfully");
    expect(byTestId("home-screen")).not.toBeNull();
    const titles = await until(() => {
      const shown = [...document.querySelectorAll(".shell-continue-title")].map((node) => node.textContent);
      return shown.length ? shown : null;
    }, "the meeting list");
    expect(titles).toEqual(["Budget review"]);

    await click("open-menu");
    await click("account-button");
    await click("account-sign-out");
    await until(() => byTestId("sign-in-screen"), "the sign-in screen after signing out");
    expect(byTestId("sign-in-screen")!.dataset.face).toBe("providers");
    expect(textOf("toast")).toBe("Signed out");
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
  });

  interface RefusedCase {
    name: string;
    username: string;
    password: string;
    /** What the service is made to answer instead. */
    force?: { status: number; message: string };
    shown: string;
    sent: number;
  }

  it.each<RefusedCase>([
    {
      name: "a wrong password",
      username: ACCOUNT.username,
      password: "wrong horse",
      shown: "Invalid username or password.",
      sent: 1,
    },
    {
      name: "an unknown user",
      username: "nobody",
      password: ACCOUNT.password,
      shown: "Invalid username or password.",
      sent: 1,
    },
    {
      name: "a 64-character name",
      username: "n".repeat(64),
      password: "x",
      shown: "Invalid username or password.",
      sent: 1,
    },
    {
      name: "a 65-character name",
      username: "n".repeat(65),
      password: "x",
      shown: "Please enter your Kestova username.",
      sent: 0,
    },
    { name: "an empty name", username: "   ", password: "x", shown: "Please enter your Kestova username.", sent: 0 },
    {
      name: "a blank password",
      username: ACCOUNT.username,
      password: "   ",
      shown: "Please enter your password.",
      sent: 0,
    },
    {
      name: "a refusal with the service's own words",
      ...ACCOUNT,
      force: { status: 403, message: "This account is locked." },
      shown: "This account is locked.",
      sent: 1,
    },
    {
      name: "a technical failure",
      ...ACCOUNT,
      force: { status: 504, message: "upstream timed out" },
      shown: "Your connection seems unstable. Check it and try again.",
      sent: 1,
    },
  ])("refuses $name, stays on the form and keeps no session", async ({ username, password, force, shown, sent }) => {
    await startApp(service.baseUrl);
    if (force) await forceAnswer(service, { path: "/api/auth/login", ...force });
    await submitForm(username, password);
    const error = await until(() => textOf("sign-in-error"), "the form's failure");
    expect(error).toBe(shown);
    expect((await requestCounts(service))[LOGIN] ?? 0).toBe(sent);
    expect(requests).toHaveLength(sent);
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
    expect(authStore.getState().session).toBeNull();
    expect(textOf("sign-in-continue")).toBe("Continue");
    expect((byTestId("sign-in-username") as HTMLInputElement).value).toBe(username);
  });

  it("shows the connection notice when the service cannot be reached", async () => {
    await startApp(UNUSED_PORT_BASE);
    await submitForm(ACCOUNT.username, ACCOUNT.password);
    expect(await until(() => textOf("sign-in-error"), "the form's failure")).toBe(
      "Your connection seems unstable. Check it and try again.",
    );
    expect(requests).toHaveLength(1);
    expect(authStore.getState().session).toBeNull();
  });
});

describe("the sign-in screen's other options", () => {
  it.each([
    {
      name: "the service's own words",
      force: { status: 400, message: "WeChat sign-in is not enabled for this organisation." },
      shown: "WeChat sign-in is not enabled for this organisation.",
    },
    {
      name: "the connection notice for a technical failure",
      force: { status: 504, message: "upstream timed out" },
      shown: "Your connection seems unstable. Check it and try again.",
    },
  ])(
    "shows WeChat busy while it runs, then a failure in $name below the buttons and as a toast",
    async ({ force, shown }) => {
      await startApp(service.baseUrl);
      await forceAnswer(service, { path: "/api/public/auth/wechat/url", delayMs: 600, ...force });
      await click("sign-in-wechat");
      expect(textOf("sign-in-wechat")).toBe("…");
      expect(byTestId("sign-in-wechat")!.getAttribute("aria-busy")).toBe("true");
      expect(await until(() => textOf("sign-in-provider-message"), "the provider's message")).toBe(shown);
      expect(textOf("toast")).toBe(shown);
      expect(textOf("sign-in-wechat")).toBe("Sign in with WeChat");
      expect((await requestCounts(service))["GET /api/public/auth/wechat/url"]).toBe(1);
      expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
    },
  );

  it("goes back from the form to the options with the subtitle of each", async () => {
    await startApp(service.baseUrl);
    expect(textOf("sign-in-subtitle")).toBe("Choose your account to get started");
    await click("sign-in-kestova");
    expect(textOf("sign-in-subtitle")).toBe("Sign in with your Kestova account");
    await click("sign-in-back");
    expect(byTestId("sign-in-form")).toBeNull();
    expect(byTestId("sign-in-kestova")).not.toBeNull();
  });
});
