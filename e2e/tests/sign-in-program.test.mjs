// The sign-in screen in the real program, started the way `make run` starts it: scripts/run.sh
// makes the local account, starts the bundled service and the program. The system browser is a
// stand-in `xdg-open` that writes down the addresses it is asked to open.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startProgram, waitFor } from "../support/program.mjs";
import { signInSuite } from "../support/signInSuite.mjs";
import { standInOpener } from "../support/standInOpener.mjs";

const runScript = resolve(import.meta.dirname, "..", "..", "scripts", "run.sh");
const account = { username: "ada", password: "correct horse battery" };

signInSuite(
  "program",
  async () => {
    const home = await mkdtemp(join(tmpdir(), "kestova-e2e-sign-in-"));
    const browser = await standInOpener(home);
    const env = {
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CONFIG_HOME: join(home, "config"),
      PATH: `${browser.bin}:${process.env.PATH}`,
      KESTOVA_API_BASE: "",
      KESTOVA_SSO_BASE: "",
      KESTOVA_LOCAL_USERNAME: account.username,
      KESTOVA_LOCAL_PASSWORD: account.password,
    };
    let program = await startProgram({ env, command: runScript });
    const main = await program.ready("main");
    const serviceBase = await waitFor(() => /^Kestova service: (http:\/\/127\.0\.0\.1:\d+) /m.exec(program.stdout)?.[1], {
      what: "run.sh to report the service",
    });
    assert.deepEqual(program.stdout.trimEnd().split("\n"), [
      'Local account created for the bundled service: user name "ada".',
      `Kestova service: ${serviceBase} (the bundled reference service; data and log in ${env.XDG_DATA_HOME}/com.kestova.mirelux/local-service)`,
      'Sign in as "ada" with the password from KESTOVA_LOCAL_PASSWORD in the environment.',
    ]);
    assert.ok(!program.stdout.includes(account.password) && !program.stderr.includes(account.password), "the password is not printed");
    assert.doesNotMatch(program.stderr, /^qt\./m, "Qt's own diagnostics are off");

    return {
      main,
      account,
      createAccountUrl: `${serviceBase}/`,
      recordOpenedUrls: async () => {
        const before = (await browser.opened()).length;
        return (count) =>
          waitFor(async () => {
            const lines = (await browser.opened()).slice(before);
            return lines.length >= count && lines;
          }, { what: `${count} addresses opened in the browser` });
      },
      restart: async () => {
        const page = await program.ready("main");
        page.evaluate(() => window.kestovaShell.invoke("quit_app_completely")).catch(() => {});
        assert.deepEqual(await program.exit, { code: 0, signal: null }, "run.sh ends with the program");
        await program.stop();
        program = await startProgram({ env, command: runScript });
        const restarted = await program.ready("main");
        assert.ok(!program.stdout.includes("Local account created"), "the account is made only once");
        assert.match(program.stdout, /^Sign in as "ada" with the password from KESTOVA_LOCAL_PASSWORD in the environment\.$/m);
        return restarted;
      },
      stop: async () => {
        await program.stop();
        await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
      },
    };
  },
  { signsIn: true },
);
