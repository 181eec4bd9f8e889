#!/bin/sh
# Installs the native-messaging host of this package for the current user's Chrome and Chromium.
set -eu
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
manifest="$here/com.vintrope.quorvel.iproyal.json"
config=${XDG_CONFIG_HOME:-"$HOME/.config"}
for browser in google-chrome chromium; do
    folder="$config/$browser/NativeMessagingHosts"
    if [ -L "$folder" ]; then
        echo "$folder 是符号链接，已跳过。" >&2
        continue
    fi
    mkdir -p "$folder"
    chmod 700 "$folder"
    cp "$manifest" "$folder/"
    chmod 600 "$folder/com.vintrope.quorvel.iproyal.json"
done
echo "本机连接已安装。请在 Chrome 的扩展程序页面加载 Extension 文件夹。"
