// What `make run` prints before the window appears: the build through scripts/build-quietly.sh
// (driven here by a stand-in `cmake` that prints like a real build) and scripts/run.sh's
// refusal to make the local account without a password. The full start through run.sh, with
// its closing lines, is in sign-in-program.test.mjs.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { access, chmod, mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

const scripts = resolve(import.meta.dirname, "..", "..", "scripts");

describe("make run", () => {
  let folder;
  before(async () => {
    folder = await mkdtemp(join(tmpdir(), "kestova-e2e-make-run-"));
  });
  after(() => rm(folder, { recursive: true, force: true }));

  /** A `cmake` whose build prints progress and chatter and ends with `code`. */
  async function standInCmake(code) {
    const bin = join(folder, `cmake-${code}`);
    await mkdir(bin, { recursive: true });
    const build = [
      "echo 'gmake[3]: Entering directory /somewhere'",
      "echo '[ 10%] Building CXX object a.cpp.o'",
      "echo 'qt.glx: chatter'",
      "echo '[ 55%] Building CXX object b.cpp.o'",
      code === 0 ? "echo '[100%] Built target kestova-penvale'" : "echo 'b.cpp:3:1: error: expected declaration' >&2",
      `exit ${code}`,
    ];
    await writeFile(join(bin, "cmake"), `#!/bin/sh\n[ "$1" = --build ] || exit 0\n${build.join("\n")}\n`);
    await chmod(join(bin, "cmake"), 0o755);
    return { ...process.env, PATH: `${bin}:${process.env.PATH}`, TMPDIR: folder };
  }

  const buildQuietly = (env) => spawnSync("bash", [join(scripts, "build-quietly.sh"), "release", "2"], { env, encoding: "utf8" });

  it("builds without a word when nothing fails, and shows the whole output when the build fails", async () => {
    const ok = buildQuietly(await standInCmake(0));
    assert.deepEqual([ok.status, ok.stdout, ok.stderr], [0, "", ""]);

    const failed = buildQuietly(await standInCmake(2));
    assert.equal(failed.status, 1);
    assert.equal(failed.stdout, "");
    const lines = failed.stderr.trimEnd().split("\n");
    assert.deepEqual(lines.slice(0, -1), [
      "gmake[3]: Entering directory /somewhere",
      "[ 10%] Building CXX object a.cpp.o",
      "qt.glx: chatter",
      "[ 55%] Building CXX object b.cpp.o",
      "b.cpp:3:1: error: expected declaration",
    ]);
    assert.match(lines.at(-1), /^The build failed \(output above, also in .*kestova-build\..*\.log\)\.$/);
  });

  it("shows the build's progress on one terminal line and clears it at the end", async () => {
    const env = await standInCmake(0);
    const command = `bash '${join(scripts, "build-quietly.sh")}' release 2`;
    const onTerminal = spawnSync("script", ["-qec", command, "/dev/null"], { env, encoding: "utf8" });
    assert.equal(onTerminal.status, 0);
    assert.equal(onTerminal.stdout, "\rBuilding… 10%\rBuilding… 55%\rBuilding… 100%\r\u001b[K");
  });

  it("refuses to make the local account without a password when no terminal can ask for one", async () => {
    const home = join(folder, "home");
    const env = {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      DISPLAY: process.env.DISPLAY ?? ":0",
      KESTOVA_API_BASE: "",
      KESTOVA_LOCAL_USERNAME: "ada",
      KESTOVA_LOCAL_PASSWORD: "",
    };
    const run = spawnSync("bash", [join(scripts, "run.sh")], { env, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    assert.equal(run.status, 1);
    assert.equal(run.stdout, "");
    assert.equal(
      run.stderr,
      'The bundled service needs a password for the local account "ada": set KESTOVA_LOCAL_PASSWORD ' +
        "(environment or build/runtime.env), or start make run on a terminal to choose one.\n",
    );
    await assert.rejects(access(join(home, "data", "com.kestova.mirelux", "local-service", ".account-created")));
  });
});
