// The page's handle on the game (appended to skyswing.js): the run's summary and the data
// directory, for the page's overlay and the browser tests.
(function () {
  const take = (ptr) => {
    if (!ptr) return null;
    const s = UTF8ToString(ptr);
    _free(ptr);
    return s;
  };
  const withStrings = (strings, call) => {
    const ptrs = strings.map((s) => {
      const size = lengthBytesUTF8(s) + 1;
      const p = _malloc(size);
      stringToUTF8(s, p, size);
      return p;
    });
    try {
      return call(...ptrs);
    } finally {
      ptrs.forEach((p) => _free(p));
    }
  };
  const waiting = [];  // write-backs someone awaits: {generation, resolve, reject}

  Module.skyOnFlushed = (generation, error) => {
    for (let i = waiting.length - 1; i >= 0; --i) {
      const w = waiting[i];
      if (error) w.reject(new Error(error));
      else if (w.generation <= generation) w.resolve(generation);
      else continue;
      waiting.splice(i, 1);
    }
  };

  /** The summary line as JSON text, or null before the program has started. */
  Module.skySummary = () => (Module.skyApp ? take(_sky_summary(Module.skyApp)) : null);

  /** Replaces a file of the data directory; resolves once IndexedDB keeps it. */
  Module.skyWriteDataFile = (name, text) =>
    new Promise((resolve, reject) => {
      if (!Module.skyApp) return reject(new Error("the game has not started"));
      const reply = JSON.parse(take(withStrings([name, text], (n, t) => _sky_write_data_file(Module.skyApp, n, t))));
      if (reply.error) return reject(new Error(reply.error));
      waiting.push({ generation: reply.generation, resolve, reject });
    });

  /** A file of the data directory as text, or null if there is none. */
  Module.skyReadDataFile = (name) =>
    Module.skyApp ? take(withStrings([name], (n) => _sky_read_data_file(Module.skyApp, n))) : null;
})();
