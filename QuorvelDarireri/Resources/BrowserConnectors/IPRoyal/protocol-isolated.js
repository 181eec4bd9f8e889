// The reading rules the content scripts share, in the page's isolated world: figures from the dashboard's text.
'use strict';

const QuorvelPage = (() => {
  const unitFactors = {KB: 1e-6, MB: 1e-3, GB: 1, TB: 1e3};

  // "12.5 GB", "1,024.00 MB" and the like as decimal gigabytes; null for anything else.
  function gigabytes(text) {
    const match = /([0-9][0-9,]*(?:\.[0-9]+)?)\s*(KB|MB|GB|TB)\b/i.exec(text || '');
    if (!match) return null;
    const value = Number(match[1].replace(/,/g, ''));
    const factor = unitFactors[match[2].toUpperCase()];
    return Number.isFinite(value) ? value * factor : null;
  }

  // The figure shown next to a label ("Used", "Balance", "Total"), looked for in the order's own section.
  function figureNear(root, labels) {
    const candidates = root.querySelectorAll('div, span, p, li, td, dt, dd, h3, h4');
    for (const element of candidates) {
      const own = (element.textContent || '').trim();
      if (own.length > 80) continue;
      if (!labels.some((label) => own.toLowerCase().startsWith(label))) continue;
      const direct = gigabytes(own);
      if (direct !== null) return direct;
      const next = element.nextElementSibling;
      const value = next ? gigabytes(next.textContent) : null;
      if (value !== null) return value;
    }
    return null;
  }

  function resetDate(root) {
    const match = /\b([0-9]{4}-[0-9]{2}-[0-9]{2})\b/.exec(root.textContent || '');
    return match ? match[1] : null;
  }

  return {gigabytes, figureNear, resetDate};
})();
