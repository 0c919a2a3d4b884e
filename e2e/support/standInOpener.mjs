// The system opener as a stand-in: an `xdg-open` first in PATH that writes down each address
// it is asked to open, one a line. `env` also makes a file manager the desktop's application
// for folders (a desktop entry in the FileManager category, named in mimeapps.list), so that
// revealing a file without FileManager1 on the bus opens its folder through the opener;
// `setFolderHandler` names another one.
import { chmod, mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";

/** `env`: PATH and the XDG folders for the program; `opened()`: the addresses opened so far. */
export async function standInOpener(folder) {
  const bin = join(folder, "bin");
  const data = join(folder, "system-data");
  const config = join(folder, "system-config");
  await mkdir(bin, { recursive: true });
  await mkdir(join(data, "applications"), { recursive: true });
  await mkdir(config, { recursive: true });
  const log = join(folder, "opened-urls");
  await writeFile(join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  await chmod(join(bin, "xdg-open"), 0o755);

  /** Makes the desktop entry `id` with `categories` the desktop's application for folders. */
  async function setFolderHandler(id, categories) {
    const entry = `[Desktop Entry]\nType=Application\nName=${id}\nExec=/bin/false %U\nCategories=${categories}\n`;
    await writeFile(join(data, "applications", id), entry);
    await writeFile(join(config, "mimeapps.list"), `[Default Applications]\ninode/directory=${id}\n`);
  }
  await setFolderHandler("files.desktop", "System;FileManager;");

  const opened = async () => (await readFile(log, "utf8").catch(() => "")).split("\n").filter(Boolean);
  const env = {
    PATH: `${bin}:${process.env.PATH}`,
    XDG_DATA_DIRS: `${data}:/usr/local/share:/usr/share`,
    XDG_CONFIG_DIRS: config,
  };
  return { bin, env, opened, setFolderHandler };
}
