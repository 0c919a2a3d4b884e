// Debian packages for the update suites, made with dpkg-deb: what the install helper checks
// (package name and version) is real, the payload is the test's.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";

/** The bytes of the package `name` at `version` carrying `payload` as one file. */
export function makeDebianPackage(version, payload, name = "kestova-penvale") {
  const work = mkdtempSync(join(tmpdir(), "kestova-deb-"));
  try {
    const stage = join(work, "stage");
    mkdirSync(join(stage, "DEBIAN"), { recursive: true });
    mkdirSync(join(stage, "usr", "share", name), { recursive: true });
    writeFileSync(join(stage, "usr", "share", name, "payload"), payload);
    writeFileSync(
      join(stage, "DEBIAN", "control"),
      `Package: ${name}\nVersion: ${version}\nArchitecture: all\nMaintainer: Test <t@example.test>\nDescription: a test package\n`,
    );
    const deb = join(work, `${name}_${version}.deb`);
    execFileSync("dpkg-deb", ["--root-owner-group", "-Zgzip", "--build", stage, deb], { stdio: "ignore" });
    return readFileSync(deb);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

/** The install helper built beside kestova-cmd. */
export const installHelperPath = () => join(dirname(process.env.KESTOVA_CMD), "kestova-penvale-install-update");
