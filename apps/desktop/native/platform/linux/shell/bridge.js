(() => {
  if (window.top !== window || location.origin !== PAGE_ORIGIN) return;
  const key = INVOKE_KEY;
  const handler = window.webkit.messageHandlers.zunda;
  const invoke = (cmd, args) => handler.postMessage({ key, cmd: String(cmd), args: JSON.stringify(args ?? {}) })
    .then((text) => JSON.parse(text));
  Object.defineProperty(window, '__zundaInvoke', { value: invoke, writable: false, configurable: false });
})();
