// The sign-in screen's cases, run against one way of showing the interface (browser mode or
// the real program). `start()` returns { main, stop, recordOpenedUrls, createAccountUrl } and,
// where a service with a password account stands behind the interface, { account, restart }:
// `recordOpenedUrls(page)` starts recording what the page opens in the system browser and
// returns the function that reads the addresses; `restart()` quits and starts the program again
// with the same stored data and returns the new main page.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { seriousAccessibilityFindings } from "./axe.mjs";
import { loadSignedOut, screenshot, texts } from "./appShellScenes.mjs";

const KESTOVA_GREEN = "rgb(15, 118, 110)";
const SESSION_KEY = "kestova-mirelux-auth-v1";
const TERMS_URL = "https://www.kestova.com/terms-of-service";
const PRIVACY_URL = "https://www.kestova.com/privacy-policy";

/** The text of the element with this test id, or of `inner` inside it. */
const text = (page, testId, inner = "") => page.$eval(`[data-testid=${testId}] ${inner}`, (node) => node.textContent.trim());

async function typeInto(page, testId, value) {
  await page.$eval(`[data-testid=${testId}]`, (input) => input.select());
  if (value) await page.type(`[data-testid=${testId}]`, value);
  else await page.keyboard.press("Backspace");
}

async function submitForm(page, username, password) {
  await typeInto(page, "sign-in-username", username);
  await typeInto(page, "sign-in-password", password);
  await page.click("[data-testid=sign-in-continue]");
}

async function waitForText(page, testId, expected) {
  await page.waitForFunction((id, want) => document.querySelector(`[data-testid=${id}]`)?.textContent.trim() === want, {}, testId, expected);
}

/** Nothing scrolls or sticks out: the screen fits the 400 × 647 window. */
const overflow = (page) =>
  page.evaluate(() => {
    const main = document.querySelector("[data-testid=sign-in-screen] main");
    const outside = [...document.querySelectorAll("[data-testid=sign-in-screen] *")].filter((node) => {
      const box = node.getBoundingClientRect();
      return box.width > 0 && (box.left < 0 || box.right > window.innerWidth);
    });
    return { scrolls: main.scrollHeight > main.clientHeight, outside: outside.map((node) => node.dataset.testid ?? node.className) };
  });

export function signInSuite(mode, start, { signsIn }) {
  describe(`sign-in screen (${mode})`, () => {
    let app;
    let main;

    before(async () => {
      app = await start();
      main = app.main;
      await loadSignedOut(main);
    });
    after(async () => {
      await app?.stop();
    });

    it("shows the welcome with the four ways in, fitting the window, without serious accessibility findings", async () => {
      assert.equal(await text(main, "sign-in-screen", "h1"), "Welcome to Kestova Penvale");
      assert.equal(await text(main, "sign-in-subtitle"), "Choose your account to get started");
      assert.deepEqual(await texts(main, "[data-testid=sign-in-screen] main button"), [
        "Sign in with Google",
        "Sign in with WeChat",
        "Sign in with Microsoft",
        "Sign in with Kestova",
      ]);
      assert.equal(await text(main, "sign-in-legal"), "By continuing, you agree to the Terms of Service and Privacy Policy.");
      assert.equal(await main.$("[data-testid=open-menu]"), null, "no menu before sign-in");
      assert.equal(await main.$eval("[data-testid=sign-in-kestova]", (node) => getComputedStyle(node).backgroundColor), KESTOVA_GREEN);
      assert.match(await main.$eval("[data-testid=sign-in-screen] h1", (node) => getComputedStyle(node).fontFamily), /^Lora/);
      assert.deepEqual(await overflow(main), { scrolls: false, outside: [] });
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `sign-in-${mode}-en-options`);
    });

    if (mode === "browser") {
      it("says outside the desktop app that WeChat sign-in needs it, below the buttons and as a toast", async () => {
        await main.click("[data-testid=sign-in-wechat]");
        const message = "WeChat sign-in is only available in the Kestova Penvale desktop app.";
        await waitForText(main, "sign-in-provider-message", message);
        assert.equal(await text(main, "toast"), message);
        assert.equal(await main.$("[data-testid=sign-in-form]"), null);
      });
    }

    it("checks the form's fields before anything is sent, and goes back to the options", async () => {
      await main.click("[data-testid=sign-in-kestova]");
      await main.waitForSelector("[data-testid=sign-in-form]");
      assert.equal(await text(main, "sign-in-subtitle"), "Sign in with your Kestova account");
      assert.equal(await main.evaluate(() => document.activeElement?.dataset.testid), "sign-in-username");
      assert.deepEqual(
        await main.$$eval("[data-testid=sign-in-form] input", (inputs) => inputs.map((input) => [input.placeholder, input.type])),
        [["Kestova username", "text"], ["Password", "password"]],
      );
      assert.deepEqual(await texts(main, "[data-testid=sign-in-form] button"), ["Continue", "Back to sign-in options", "Create a Kestova account"]);

      await submitForm(main, "n".repeat(65), "secret");
      await waitForText(main, "sign-in-error", "Please enter your Kestova username.");
      assert.equal(await text(main, "sign-in-continue"), "Continue");
      assert.deepEqual(await overflow(main), { scrolls: false, outside: [] });
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `sign-in-${mode}-en-form`);

      await submitForm(main, "ada", "   ");
      await waitForText(main, "sign-in-error", "Please enter your password.");
      assert.equal(await main.evaluate((key) => localStorage.getItem(key), SESSION_KEY), null);

      await main.click("[data-testid=sign-in-back]");
      await main.waitForSelector("[data-testid=sign-in-kestova]");
      assert.equal(await text(main, "sign-in-subtitle"), "Choose your account to get started");
    });

    it("opens the legal pages and the account page in the system browser", async () => {
      const opened = await app.recordOpenedUrls(main);
      await main.click("[data-testid=sign-in-terms]");
      await main.click("[data-testid=sign-in-privacy]");
      await main.click("[data-testid=sign-in-kestova]");
      await main.click("[data-testid=sign-in-create-account]");
      const expected = [TERMS_URL, PRIVACY_URL, ...(app.createAccountUrl ? [app.createAccountUrl] : [])];
      const urls = await opened(expected.length);
      assert.deepEqual(urls, expected);
      if (!app.createAccountUrl) {
        await main.waitForSelector("[data-testid=toast]");
        assert.match(await text(main, "toast"), /^Kestova API base is not configured\./);
      }
      assert.ok(await main.$("[data-testid=sign-in-screen]"), "the window stays on the sign-in screen");
      await main.click("[data-testid=sign-in-back]");
    });

    it("shows both faces in Chinese", async () => {
      await loadSignedOut(main, { locale: "zh" });
      assert.equal(await main.evaluate(() => document.documentElement.lang), "zh-CN");
      assert.equal(await text(main, "sign-in-screen", "h1"), "欢迎使用 Kestova Penvale");
      assert.equal(await text(main, "sign-in-kestova"), "使用 Kestova 登录");
      assert.equal(await text(main, "sign-in-legal"), "继续即表示你同意服务条款和隐私政策。");
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `sign-in-${mode}-zh-options`);

      await main.click("[data-testid=sign-in-kestova]");
      await submitForm(main, "", "secret");
      await waitForText(main, "sign-in-error", "请输入你的 Kestova 用户名。");
      assert.deepEqual(await texts(main, "[data-testid=sign-in-form] button"), ["继续", "返回登录方式", "创建 Kestova 账号"]);
      assert.deepEqual(await overflow(main), { scrolls: false, outside: [] });
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `sign-in-${mode}-zh-form`);
      await loadSignedOut(main);
    });

    if (signsIn) {
      it("signs in through the form, stays signed in after a restart, and signing out returns here", async () => {
        await main.click("[data-testid=sign-in-kestova]");
        await submitForm(main, app.account.username, app.account.password);
        await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
        await waitForText(main, "toast", "Signed in successfully");
        const stored = JSON.parse(await main.evaluate((key) => localStorage.getItem(key), SESSION_KEY));
        assert.equal(stored.user.provider, "kestova");
        assert.equal(stored.user.displayName, app.account.username);
        assert.ok(await main.$("[data-testid=home-screen]"));
        // The first sign-in offers the audio onboarding; put aside, it does not come back.
        await main.click("[data-testid=onboarding-skip]");
        await main.waitForSelector("[data-testid=onboarding-dialog]", { hidden: true });
        await screenshot(main, `sign-in-${mode}-en-home`);

        main = await app.restart();
        await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
        assert.equal(await main.$("[data-testid=sign-in-screen]"), null);
        assert.equal(await main.$("[data-testid=onboarding-dialog]"), null);

        await main.click("[data-testid=open-menu]");
        await main.click("[data-testid=account-button]");
        assert.equal(await text(main, "account-button", ".shell-account-name"), app.account.username);
        await main.click("[data-testid=account-sign-out]");
        await main.waitForSelector("[data-testid=sign-in-screen]");
        assert.equal(await main.$eval("[data-testid=sign-in-screen]", (node) => node.dataset.face), "providers");
        await waitForText(main, "toast", "Signed out");
        assert.equal(await main.evaluate((key) => localStorage.getItem(key), SESSION_KEY), null);
      });
    }
  });
}
