// Listens to the window's audio source router from inside a page and sums up what arrived:
// per source the blocks, samples, rates, the tone's frequency (from zero crossings), the
// loudest level and the states it went through, and the status texts; and the check of a
// tone's frequency.
import assert from "node:assert/strict";

/** Starts collecting in the page; collecting again starts from nothing. */
export async function installRouterProbe(page) {
  await page.evaluate(() => {
    const router = window.kestovaAudioRouter;
    if (!router) throw new Error("the window has no audio router");
    window.kestovaRouterProbe?.stop();
    const empty = () => ({ blocks: 0, samples: 0, rates: [], crossings: 0, maxLevel: 0, firstAt: 0, lastAt: 0, sizes: [], states: [] });
    const probe = { sources: { microphone: empty(), system: empty() }, statuses: [], removers: [] };
    probe.removers.push(
      router.onPcmData((samples, rate, source) => {
        const seen = probe.sources[source];
        const now = performance.now();
        if (!seen.firstAt) seen.firstAt = now;
        seen.lastAt = now;
        seen.blocks += 1;
        seen.samples += samples.length;
        if (!seen.rates.includes(rate)) seen.rates.push(rate);
        if (!seen.sizes.includes(samples.length)) seen.sizes.push(samples.length);
        for (let i = 1; i < samples.length; i += 1) if (samples[i - 1] < 0 !== samples[i] < 0) seen.crossings += 1;
      }),
      router.onLevel(({ source, level }) => {
        probe.sources[source].maxLevel = Math.max(probe.sources[source].maxLevel, level);
      }),
      router.onStatus((status) => probe.statuses.push(status)),
      router.onHealth((health) => {
        for (const [name, record] of Object.entries(health)) {
          const states = probe.sources[name].states;
          const entry = record.reason ? `${record.state}:${record.reason}` : record.state;
          if (states.at(-1) !== entry) states.push(entry);
        }
      }),
    );
    probe.stop = () => probe.removers.forEach((remove) => remove());
    window.kestovaRouterProbe = probe;
  });
}

/** What arrived so far; per source `frequency` in Hz estimated from the zero crossings. */
export function readRouterProbe(page) {
  return page.evaluate(() => {
    const probe = window.kestovaRouterProbe;
    const sources = {};
    for (const [name, seen] of Object.entries(probe.sources)) {
      const seconds = seen.rates.length === 1 ? seen.samples / seen.rates[0] : 0;
      sources[name] = { ...seen, frequency: seconds ? seen.crossings / 2 / seconds : 0 };
    }
    return { sources, statuses: probe.statuses, health: window.kestovaAudioRouter.getHealth() };
  });
}

/** Calls a router operation in the page; resolves with {ok: result} or {error: {name, message}}. */
export function callRouter(page, operation, ...args) {
  return page.evaluate(
    async (name, values) => {
      try {
        return { ok: (await window.kestovaAudioRouter[name](...values)) ?? null };
      } catch (error) {
        return { error: { name: error?.name ?? "", message: error?.message ?? String(error) } };
      }
    },
    operation,
    args,
  );
}

/** Asserts that a tone's estimated frequency is within 5 % of `expected`. */
export function assertNearHz(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) < expected * 0.05, `${what}: ${actual.toFixed(1)} Hz, expected ${expected} Hz`);
}
