// Waits for the dashboard to show what a reading needs: it renders after the page has loaded.
'use strict';

function quorvelWhenShown(read, timeoutMs) {
  return new Promise((resolve) => {
    const first = read();
    if (first) return resolve(first);
    const observer = new MutationObserver(() => {
      const reading = read();
      if (reading) {
        observer.disconnect();
        clearTimeout(timer);
        resolve(reading);
      }
    });
    const timer = setTimeout(() => {
      observer.disconnect();
      resolve(null);
    }, timeoutMs);
    observer.observe(document.documentElement, {childList: true, subtree: true, characterData: true});
  });
}
