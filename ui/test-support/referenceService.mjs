// Starts kestova-local-service for a test on a free loopback port with its own data folder,
// and stops it again. The binary comes from KESTOVA_LOCAL_SERVICE_BIN, else from the build trees.
// Plain JavaScript so that both the interface tests and the end-to-end suites can load it;
// the types are in referenceService.d.mts.
import { spawn, spawnSync } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repositoryRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

export function referenceServiceBinary() {
  const configured = process.env.KESTOVA_LOCAL_SERVICE_BIN;
  if (configured) return configured;
  const candidates = ["build/service", "build-service/service", "build-service"].map((dir) =>
    path.join(repositoryRoot, dir, "kestova-local-service"),
  );
  const found = candidates.find((candidate) => existsSync(candidate));
  if (!found) {
    throw new Error(
      `kestova-local-service not found (looked at ${candidates.join(", ")}); build it or set KESTOVA_LOCAL_SERVICE_BIN`,
    );
  }
  return found;
}

/** Adds a password account to the service's data folder, as `make run` does for its local account. */
function createAccount(dataDir, { username, password }) {
  const made = spawnSync(referenceServiceBinary(), ["--data", dataDir, "--create-user", username], {
    input: `${password}\n`,
    encoding: "utf8",
  });
  if (made.status !== 0) throw new Error(`creating the account ${username} failed (${made.status}): ${made.stderr}`);
}

export async function startReferenceService(options = {}) {
  const dataDir = mkdtempSync(path.join(tmpdir(), "kestova-service-"));
  try {
    for (const account of options.accounts ?? []) createAccount(dataDir, account);
  } catch (error) {
    rmSync(dataDir, { recursive: true, force: true });
    throw error;
  }
  const args = ["--port", "0", "--data", dataDir];
  if (options.testHooks) args.push("--test-hooks");
  if (options.recognitionScript) {
    // Kept in the data folder, which stop() removes with everything else.
    const scriptPath = path.join(dataDir, "recognition-script.json");
    writeFileSync(scriptPath, JSON.stringify(options.recognitionScript));
    args.push("--recogniser", "scripted", "--script", scriptPath);
  }
  args.push(...(options.extraArgs ?? []));
  const child = spawn(referenceServiceBinary(), args, { stdio: ["ignore", "pipe", "pipe"] });

  let stderr = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk) => {
    stderr = (stderr + chunk).slice(-4000);
  });
  let stdout = "";
  child.stdout.setEncoding("utf8");
  const listening = new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      stdout += chunk;
      const match = /listening on (http:\/\/\S+)/.exec(stdout);
      if (match) resolve(match[1].replace(/\/$/, ""));
    });
    child.once("error", reject);
    child.once("exit", (code, signal) =>
      reject(new Error(`kestova-local-service ended (${code ?? signal}) before listening:\n${stderr}`)),
    );
  });

  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = once(child, "exit");
      child.kill("SIGTERM");
      await exited;
    }
    rmSync(dataDir, { recursive: true, force: true });
  };

  try {
    return { baseUrl: await listening, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
