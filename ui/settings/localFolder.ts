// A place on disk that a settings row shows: resolved once per opening of the dialog through a
// core command, absent outside the desktop shell.
export type LocalFolder =
  { kind: "desktopOnly" } | { kind: "loading" } | { kind: "ready"; path: string } | { kind: "unavailable" };

export interface LocalFolderParts {
  insideShell(): boolean;
  resolve(): Promise<string>;
}

/** Resolves the place; a blank answer or a failure makes it unavailable. */
export async function resolveLocalFolder(
  parts: LocalFolderParts,
  publish: (folder: LocalFolder) => void,
): Promise<void> {
  if (!parts.insideShell()) return publish({ kind: "desktopOnly" });
  publish({ kind: "loading" });
  let folder: LocalFolder;
  try {
    const path = (await parts.resolve()).trim();
    folder = path ? { kind: "ready", path } : { kind: "unavailable" };
  } catch {
    folder = { kind: "unavailable" };
  }
  publish(folder);
}

/** The row's status for each state, from the row's own texts. */
export function folderStatus(
  folder: LocalFolder,
  texts: { loading: string; unavailable: string; desktopOnly: string },
): string {
  switch (folder.kind) {
    case "ready":
      return folder.path;
    case "loading":
      return texts.loading;
    case "unavailable":
      return texts.unavailable;
    case "desktopOnly":
      return texts.desktopOnly;
  }
}
