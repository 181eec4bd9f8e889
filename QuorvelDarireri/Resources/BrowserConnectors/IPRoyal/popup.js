'use strict';

const texts = {
  connected: ['已连接本机 Quorvel。', 'ok'],
  disconnected: ['本机连接已断开，稍后自动重连。', 'problem'],
  'host-missing': ['未找到本机连接。请在 Quorvel 中安装本机连接。', 'problem'],
};

chrome.storage.local.get('state').then(({state}) => {
  const [text, kind] = texts[state] || ['正在检查本机连接…', ''];
  const element = document.getElementById('state');
  element.textContent = text;
  if (kind) element.className = kind;
});
