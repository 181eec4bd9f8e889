// The messages the connector exchanges with Quorvel's native-messaging host. Loaded by the service worker.
'use strict';

const QuorvelProtocol = (() => {
  const hostName = 'com.vintrope.quorvel.iproyal';
  const version = 1;
  const maximumGigabytes = 9000000;
  const orderPattern = /^[1-9][0-9]{0,19}$/;
  const resetDatePattern = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;

  const poll = () => ({version, type: 'poll'});

  // A request handed over by the host: only the fields the application writes, each of its own type.
  function isRequest(request) {
    return request !== null && typeof request === 'object' && request.version === version &&
      typeof request.requestID === 'string' && typeof request.sourceID === 'string' &&
      typeof request.orderID === 'string' && orderPattern.test(request.orderID) &&
      Number.isFinite(request.createdAt) && Number.isFinite(request.expiresAt) &&
      request.createdAt < request.expiresAt;
  }

  const isFigure = (value) => Number.isFinite(value) && value >= 0 && value <= maximumGigabytes;

  // The result frame for a request; figures only with `success`, a wait only with `rateLimited`.
  function result(request, status, reading = {}) {
    const message = {
      version,
      requestID: request.requestID,
      sourceID: request.sourceID,
      orderID: request.orderID,
      status,
      observedAt: Date.now() / 1000,
    };
    if (status === 'success') {
      if (!isFigure(reading.gbLimit) || reading.gbLimit <= 0 || !isFigure(reading.gbUsed) ||
          !isFigure(reading.gbBalance) || typeof reading.documentID !== 'string') {
        return result(request, 'invalidResponse');
      }
      message.documentID = reading.documentID.slice(0, 200);
      message.generation = crypto.randomUUID().toUpperCase();
      message.gbLimit = reading.gbLimit;
      message.gbUsed = reading.gbUsed;
      message.gbBalance = reading.gbBalance;
      if (typeof reading.resetDateText === 'string' && resetDatePattern.test(reading.resetDateText)) {
        message.resetDateText = reading.resetDateText;
      }
    }
    if (status === 'rateLimited' && Number.isFinite(reading.retryAfterSeconds)) {
      message.retryAfterSeconds = Math.min(Math.max(reading.retryAfterSeconds, 0), 604800);
    }
    return {version, type: 'result', result: message};
  }

  return {hostName, version, poll, isRequest, result};
})();
