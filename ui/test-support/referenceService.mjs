// Starts kestova-local-service for a test on a free loopback port with its own data folder,
// and stops it again. The binary comes from KESTOVA_LOCAL_SERVICE_BIN, else from the build trees.
// Plain JavaScript so that both the interface tests and the end-to-end suites can load it;
// the types are in referenceService.d.mts.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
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
    throw new Error(`kestova-local-service not found (looked at ${candidates.join(", ")}); build it or set KESTOVA_LOCAL_SERVICE_BIN`);
  }
  return found;
}

export async function startReferenceService(options = {}) {
  const dataDir = mkdtempSync(path.join(tmpdir(), "kestova-service-"));
  const args = ["--port", "0", "--data", dataDir];
  if (options.testHooks) args.push("--test-hooks");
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
