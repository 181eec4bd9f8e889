// Keeps the native-messaging connection to Quorvel, polls it for requests and answers each from the dashboard.
'use strict';

importScripts('protocol.js');

const dashboardOrigin = 'https://dashboard.iproyal.com';
let port = null;
let busy = false;

function connect() {
  if (port) return port;
  try {
    port = chrome.runtime.connectNative(QuorvelProtocol.hostName);
  } catch (error) {
    port = null;
    chrome.storage.local.set({state: 'host-missing'});
    return null;
  }
  port.onMessage.addListener(onHostMessage);
  port.onDisconnect.addListener(() => {
    port = null;
    busy = false;
    chrome.storage.local.set({state: chrome.runtime.lastError ? 'host-missing' : 'disconnected'});
  });
  chrome.storage.local.set({state: 'connected'});
  return port;
}

function poll() {
  const connection = connect();
  if (connection && !busy) connection.postMessage(QuorvelProtocol.poll());
}

async function onHostMessage(message) {
  if (!message || message.version !== QuorvelProtocol.version) return;
  if (message.type !== 'request' || !QuorvelProtocol.isRequest(message.request)) return;
  busy = true;
  const request = message.request;
  let answer = QuorvelProtocol.result(request, 'timeout');
  try {
    answer = await readOrder(request);
  } finally {
    busy = false;
    if (port) port.postMessage(answer);
  }
}

async function readOrder(request) {
  const address = `${dashboardOrigin}/residential-proxies/orders/${request.orderID}`;
  const tabs = await chrome.tabs.query({url: `${dashboardOrigin}/*`});
  const tab = tabs.find((candidate) => (candidate.url || '').includes(request.orderID)) ||
    await chrome.tabs.create({url: address, active: false});
  const remaining = request.expiresAt * 1000 - Date.now();
  if (remaining <= 0) return QuorvelProtocol.result(request, 'timeout');
  const reply = await Promise.race([
    chrome.tabs.sendMessage(tab.id, {type: 'quorvel-read-order', orderID: request.orderID}).catch(() => null),
    new Promise((resolve) => setTimeout(() => resolve(null), Math.min(remaining, 20000))),
  ]);
  if (!reply) return QuorvelProtocol.result(request, 'timeout');
  if (reply.status === 'success') return QuorvelProtocol.result(request, 'success', reply.reading);
  if (['authentication', 'invalidResponse', 'unavailable', 'rateLimited'].includes(reply.status)) {
    return QuorvelProtocol.result(request, reply.status, reply.reading || {});
  }
  return QuorvelProtocol.result(request, 'invalidResponse');
}

chrome.alarms.create('quorvel-poll', {periodInMinutes: 0.5});
chrome.alarms.onAlarm.addListener((alarm) => {
  if (alarm.name === 'quorvel-poll') poll();
});
chrome.runtime.onStartup.addListener(poll);
chrome.runtime.onInstalled.addListener(poll);
// While the worker is awake it polls every few seconds, so that a request waits seconds, not minutes.
setInterval(poll, 3000);
poll();
