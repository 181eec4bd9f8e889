// Reads one order's traffic from the dashboard page it runs in, when the service worker asks.
'use strict';

function quorvelReadOrder(orderID) {
  const text = document.body ? document.body.textContent || '' : '';
  if (/sign in|log in/i.test(document.title) || document.querySelector('input[type="password"]')) {
    return {status: 'authentication'};
  }
  if (!text.includes(orderID)) return null;
  const limit = QuorvelPage.figureNear(document.body, ['total', 'traffic', 'bandwidth']);
  const used = QuorvelPage.figureNear(document.body, ['used', 'usage']);
  const balance = QuorvelPage.figureNear(document.body, ['balance', 'remaining', 'left']);
  if (limit === null || used === null || balance === null) return null;
  return {
    status: 'success',
    reading: {gbLimit: limit, gbUsed: used, gbBalance: balance, documentID: location.pathname,
              resetDateText: QuorvelPage.resetDate(document.body)},
  };
}

chrome.runtime.onMessage.addListener((message, sender, reply) => {
  if (!message || message.type !== 'quorvel-read-order' || typeof message.orderID !== 'string') return false;
  quorvelWhenShown(() => quorvelReadOrder(message.orderID), 15000).then((found) => {
    // A page that never shows the order's figures is no reading of it.
    reply(found || {status: 'invalidResponse'});
  });
  return true;
});
