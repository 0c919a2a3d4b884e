// The settings dialog in the real program: a private PulseAudio server for the system defaults,
// a stand-in system opener for the file manager, the reference service as the release host, and
// a restart with the same stored data.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startRestartableProgram } from "../support/program.mjs";
import { startPulseServer } from "../support/pulseServer.mjs";
import { makeSigningKey } from "../support/releaseSigning.mjs";
import { settingsSuite } from "../support/settingsSuite.mjs";
import { standInOpener } from "../support/standInOpener.mjs";

const folder = mkdtempSync(join(tmpdir(), "kestova-e2e-settings-"));
const releases = join(folder, "releases");
mkdirSync(releases);

settingsSuite(
  "program",
  async (serviceBaseUrl) => {
    const key = makeSigningKey();
    const publishRelease = async (version) => {
      const name = `kestova-penvale_${version}_amd64.deb`;
      const bytes = `the package of ${version}`;
      await writeFile(join(releases, name), bytes);
      const url = `${serviceBaseUrl}/releases/kestova-penvale/${name}`;
      const platforms = { "linux-x86_64": { url, signature: key.sign(bytes) } };
      await writeFile(join(releases, "latest.json"), JSON.stringify({ version, notes: `What is new in ${version}`, pub_date: "2026-12-14T10:00:00Z", platforms }));
    };
    // The automatic check after sign-in finds the running version and stays quiet.
    await publishRelease("2.0.3");
    const pulse = await startPulseServer();
    const opener = await standInOpener(folder);
    const home = join(folder, "home");
    for (const dir of ["data", "state", "config", "Downloads"]) mkdirSync(join(home, dir), { recursive: true });
    const env = {
      ...pulse.env,
      ...opener.env,
      DBUS_SESSION_BUS_ADDRESS: "",
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DOWNLOAD_DIR: join(home, "Downloads"),
      KESTOVA_API_BASE: serviceBaseUrl,
      KESTOVA_UPDATE_ENDPOINT: `${serviceBaseUrl}/releases/kestova-penvale/latest.json`,
      KESTOVA_UPDATE_PUBLIC_KEY: key.publicKey,
    };
    const program = await startRestartableProgram(env);
    return {
      main: program.main,
      insideShell: true,
      pulse,
      downloads: env.XDG_DOWNLOAD_DIR,
      opened: opener.opened,
      publishRelease,
      restart: program.restart,
      stop: async () => {
        await program.stop();
        await pulse.stop();
        rmSync(folder, { recursive: true, force: true });
      },
    };
  },
  { serviceArgs: ["--releases", releases] },
);
