// The system opener as a stand-in: an `xdg-open` first in PATH that writes down each address
// it is asked to open, one a line.
import { chmod, mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";

/** `bin`: the folder to put first in PATH; `opened()`: the addresses opened so far. */
export async function standInOpener(folder) {
  const bin = join(folder, "bin");
  await mkdir(bin, { recursive: true });
  const log = join(folder, "opened-urls");
  await writeFile(join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  await chmod(join(bin, "xdg-open"), 0o755);
  const opened = async () => (await readFile(log, "utf8").catch(() => "")).split("\n").filter(Boolean);
  return { bin, opened };
}
