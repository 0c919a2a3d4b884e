// The JavaScript heap of a page by constructor, from a V8 heap snapshot taken over CDP (the
// snapshot collects garbage first, as DevTools' does), and what grew between two of them.

/** Count and self size (bytes) per constructor of `page`'s heap, grouped as DevTools' summary groups them. */
export async function heapByConstructor(page) {
  const cdp = await page.createCDPSession();
  const chunks = [];
  cdp.on("HeapProfiler.addHeapSnapshotChunk", ({ chunk }) => chunks.push(chunk));
  await cdp.send("HeapProfiler.enable");
  await cdp.send("HeapProfiler.takeHeapSnapshot", { reportProgress: false });
  await cdp.send("HeapProfiler.disable");
  await cdp.detach();
  const { snapshot, nodes, strings } = JSON.parse(chunks.join(""));
  const fields = snapshot.meta.node_fields;
  const types = snapshot.meta.node_types[0];
  const [typeAt, nameAt, sizeAt] = ["type", "name", "self_size"].map((field) => fields.indexOf(field));
  const byConstructor = new Map();
  for (let i = 0; i < nodes.length; i += fields.length) {
    const type = types[nodes[i + typeAt]];
    const key = type === "object" || type === "native" ? strings[nodes[i + nameAt]] : `(${type})`;
    const entry = byConstructor.get(key) ?? { count: 0, bytes: 0 };
    entry.count += 1;
    entry.bytes += nodes[i + sizeAt];
    byConstructor.set(key, entry);
  }
  return byConstructor;
}

/** The `limit` constructors whose self size grew most from `earlier` to `later`, as text. */
export function heapGrowth(earlier, later, limit = 8) {
  const total = (map) => [...map.values()].reduce((sum, { bytes }) => sum + bytes, 0);
  const grown = [...later]
    .map(([name, { count, bytes }]) => [name, bytes - (earlier.get(name)?.bytes ?? 0), count - (earlier.get(name)?.count ?? 0)])
    .sort((a, b) => b[1] - a[1])
    .slice(0, limit);
  const mb = (bytes) => (bytes / 2 ** 20).toFixed(2);
  return (
    `${mb(total(earlier))} → ${mb(total(later))} MB; grew most: ` +
    grown.map(([name, bytes, count]) => `${name} ${bytes >= 0 ? "+" : ""}${mb(bytes)} MB (${count >= 0 ? "+" : ""}${count})`).join(", ")
  );
}
