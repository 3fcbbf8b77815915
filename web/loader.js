// Opened as files (from a USB stick), the page can fetch nothing beside it: there the
// program comes from hangman.wasm.js, a script that carries hangman.wasm as base64. Served,
// it is fetched as it is and compiled while it downloads.
if (location.protocol === 'file:') {
  Module['instantiateWasm'] = (imports, receive) => {
    const script = document.createElement('script');
    script.src = locateFile('hangman.wasm.js');
    script.onload = () => {
      const text = atob(Module['hangmanWasm']);
      delete Module['hangmanWasm'];
      const bytes = new Uint8Array(text.length);
      for (let at = 0; at < text.length; ++at) bytes[at] = text.charCodeAt(at);
      WebAssembly.instantiate(bytes, imports).then(
        (result) => receive(result.instance, result.module),
        abort,
      );
    };
    script.onerror = () => abort('hangman.wasm.js did not load');
    document.head.appendChild(script);
    return {};
  };
}
