// Injected at document creation into pages of the app origin: exposes window.kestovaShell,
// the page's side of the command bridge. Calls made before the channel is up are queued.
(function () {
  "use strict";
  if (window.location.protocol !== "kestova-app:" || window.kestovaShell) return;
  var config = __KESTOVA_SHELL_CONFIG__;
  var nextId = 1;
  var pending = new Map();
  var handlers = new Map();
  var bridge = null;
  var queued = [];

  function withBridge(action) {
    if (bridge) action(bridge);
    else queued.push(action);
  }

  function call(send, onProgress) {
    return new Promise(function (resolve, reject) {
      var id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject, onProgress: onProgress });
      withBridge(function (b) { send(b, id); });
    });
  }

  function settle(id, ok, value) {
    var entry = pending.get(id);
    if (!entry) return;
    pending.delete(id);
    if (ok) entry.resolve(value);
    else entry.reject(value);
  }

  function deliver(name, payload) {
    var set = handlers.get(name);
    if (!set) return;
    set.forEach(function (handler) {
      try { handler(payload); } catch (e) { console.error(e); }
    });
  }

  // Samples arrive as base64 of 32-bit floats in this machine's byte order. Decoded here straight
  // into the array's bytes: the engine's atob builds a string on the way, at several times the cost.
  var base64Values = new Uint8Array(128);
  (function () {
    var alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (var i = 0; i < alphabet.length; i++) base64Values[alphabet.charCodeAt(i)] = i;
  })();

  function decodeSamples(base64) {
    var length = base64.length;
    var padding = base64.charCodeAt(length - 1) !== 61 ? 0 : base64.charCodeAt(length - 2) === 61 ? 2 : 1;
    var size = (length / 4) * 3 - padding;
    var bytes = new Uint8Array(size);
    var o = 0;
    for (var i = 0; i < length; i += 4) {
      var n =
        (base64Values[base64.charCodeAt(i)] << 18) |
        (base64Values[base64.charCodeAt(i + 1)] << 12) |
        (base64Values[base64.charCodeAt(i + 2)] << 6) |
        base64Values[base64.charCodeAt(i + 3)];
      bytes[o++] = n >> 16;
      if (o < size) bytes[o++] = (n >> 8) & 255;
      if (o < size) bytes[o++] = n & 255;
    }
    return new Float32Array(bytes.buffer);
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.kestovaBridge;
    bridge.resolved.connect(function (id, json) { settle(id, true, json === "" ? null : JSON.parse(json)); });
    bridge.rejected.connect(function (id, text) { settle(id, false, text); });
    bridge.progressed.connect(function (id, json) {
      var entry = pending.get(id);
      if (!entry || !entry.onProgress) return;
      try { entry.onProgress(JSON.parse(json)); } catch (e) { console.error(e); }
    });
    bridge.eventDelivered.connect(function (name, json) {
      if (handlers.has(name)) deliver(name, JSON.parse(json));
    });
    bridge.sampleEventsDelivered.connect(function (events) {
      for (var i = 0; i + 3 < events.length; i += 4) {
        var name = events[i];
        if (!handlers.has(name)) continue;
        var payload = JSON.parse(events[i + 1]);
        if (events[i + 2]) payload[events[i + 2]] = decodeSamples(events[i + 3]);
        deliver(name, payload);
      }
    });
    queued.splice(0).forEach(function (action) { action(bridge); });
  });

  function windowOp(operation, args, onProgress) {
    return call(function (b, id) { b.windowOperation(id, operation, JSON.stringify(args || {})); }, onProgress);
  }

  function listen(event, handler) {
    var name = String(event);
    var set = handlers.get(name);
    if (!set) {
      set = new Set();
      handlers.set(name, set);
      withBridge(function (b) { b.listen(name, true); });
    }
    set.add(handler);
    return Promise.resolve(function unlisten() {
      var current = handlers.get(name);
      if (!current || !current.delete(handler) || current.size > 0) return;
      handlers.delete(name);
      withBridge(function (b) { b.listen(name, false); });
    });
  }

  window.kestovaShell = Object.freeze({
    config: Object.freeze(config),
    invoke: function (command, args) {
      return call(function (b, id) { b.invoke(id, String(command), JSON.stringify(args === undefined ? {} : args)); });
    },
    listen: listen,
    emit: function (event, payload) {
      return call(function (b, id) { b.emitEvent(id, String(event), JSON.stringify(payload === undefined ? null : payload)); });
    },
    window: Object.freeze({
      label: function () { return config.windowLabel; },
      minimize: function () { return windowOp("window.minimize"); },
      unminimize: function () { return windowOp("window.unminimize"); },
      toggleMaximize: function () { return windowOp("window.toggle_maximize"); },
      close: function () { return windowOp("window.close"); },
      hide: function () { return windowOp("window.hide"); },
      show: function () { return windowOp("window.show"); },
      setFocus: function () { return windowOp("window.set_focus"); },
      startDragging: function () { return windowOp("window.start_dragging"); },
      setPosition: function (x, y) { return windowOp("window.set_position", { x: x, y: y }); },
      setBackgroundColor: function (rgba) { return windowOp("window.set_background_color", { rgba: rgba }); },
      isMaximized: function () { return windowOp("window.is_maximized"); },
      isVisible: function () { return windowOp("window.is_visible"); }
    }),
    opener: Object.freeze({
      openUrl: function (url) { return windowOp("opener.open_url", { url: String(url) }); },
      revealItemInDir: function (path) { return windowOp("opener.reveal_item_in_dir", { path: String(path) }); }
    }),
    // Links of the "kestova" scheme: those the program was started with (null when none), and
    // each batch handed over by a later start.
    deepLink: Object.freeze({
      getCurrent: function () { return windowOp("deep_link.get_current"); },
      onOpenUrl: function (handler) { return listen("deep-link://new-url", handler); }
    }),
    updater: Object.freeze({
      check: function () { return windowOp("updater.check"); },
      download: function (rid, onEvent) {
        return windowOp("updater.download", { rid: rid }, typeof onEvent === "function" ? onEvent : undefined);
      },
      install: function (rid) { return windowOp("updater.install", { rid: rid }); },
      close: function (rid) { return windowOp("resources.close", { rid: rid }); }
    }),
    process: Object.freeze({
      relaunch: function () { return windowOp("process.restart"); },
      exit: function (code) { return windowOp("process.exit", { code: code === undefined ? 0 : code }); }
    })
  });
})();
