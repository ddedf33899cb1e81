<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AlarmDisplay</name>
    <message>
        <source>Alarms: %1 active, %2 unacknowledged</source>
        <translation>警報: 発生中 %1 件、未確認 %2 件</translation>
    </message>
    <message>
        <source>Open the alarm list</source>
        <translation>警報一覧を開く</translation>
    </message>
</context>
<context>
    <name>AlarmModel</name>
    <message>
        <source>abnormal flow: set %1, flow %2</source>
        <translation>流量異常: 設定 %1、流量 %2</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>応答なし</translation>
    </message>
    <message>
        <source>no link to the server</source>
        <translation>サーバーとの接続なし</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>発生中</translation>
    </message>
    <message>
        <source>Cleared</source>
        <translation>復帰</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>済</translation>
    </message>
    <message>
        <source>No</source>
        <translation>未</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>発生時刻</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>発生元</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Acknowledged</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>AlarmWindow</name>
    <message>
        <source>Alarms</source>
        <translation>警報</translation>
    </message>
    <message>
        <source>Acknowledge</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Acknowledge All</source>
        <translation>すべて確認</translation>
    </message>
</context>
<context>
    <name>Body</name>
    <message>
        <source>Exclusive Valves</source>
        <translation>排他制御されているバルブ</translation>
    </message>
    <message>
        <source>To open the exclusively controlled valves, change Settings.</source>
        <translation>排他制御されているバルブです。同時に開くには設定ファイルを変更する必要があります。</translation>
    </message>
    <message>
        <source>connecting to %1</source>
        <translation>%1 に接続中</translation>
    </message>
    <message>
        <source>connected to %1 as %2</source>
        <translation>%1 に %2 として接続済み</translation>
    </message>
    <message>
        <source>disconnected from %1</source>
        <translation>%1 から切断</translation>
    </message>
</context>
<context>
    <name>GView</name>
    <message>
        <source>Frame</source>
        <translation>状態描画</translation>
    </message>
</context>
<context>
    <name>MFCC</name>
    <message>
        <source>Closing</source>
        <translation>閉</translation>
    </message>
    <message>
        <source>Curr. SP</source>
        <translation>現在設定値</translation>
    </message>
    <message>
        <source>Floating</source>
        <translation>現在流量</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>マスフロ</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>MFC Name</source>
        <translation>マスフロ名</translation>
    </message>
    <message>
        <source>New SP</source>
        <translation>新設定値</translation>
    </message>
    <message>
        <source>Purge Mag.</source>
        <translation>パージ倍率</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Gas Flow Controll</source>
        <translation>ガスコントロール</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>全体停止</translation>
    </message>
    <message>
        <source>Valve Settings</source>
        <translation>バルブ設定</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>警報</translation>
    </message>
    <message>
        <source>Alarm List...</source>
        <translation>警報一覧...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>flowing gas through the valve [%1]</source>
        <translation>バルブ[%1]にガスが流れている</translation>
    </message>
    <message>
        <source>not flowing gas through the valve [%1]</source>
        <translation>バルブ[%1]にガスが流れていない</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>Closing</source>
        <translation>Closing</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Opening</translation>
    </message>
</context>
<context>
    <name>aMFC</name>
    <message>
        <source>MFC to Disp Factor = %1, Disp to MFC Factor = %2</source>
        <translation>MFCの数値から表示の数値への係数 %1, 表示の数値から MFCの数値への係数 %2</translation>
    </message>
    <message>
        <source>My Cf = %1, Cf of Gases =</source>
        <translation>このMFCのコンバージョンファクター %1, 流れているガスのコンバージョンファクター : </translation>
    </message>
    <message>
        <source>Setting SV = %1, MFC_SV = %2, MFC_PV = %3</source>
        <translation>送信設定値 = %1, MFC 設定値 = %2, MFC 現在値 = %3</translation>
    </message>
    <message>
        <source>%1: a negative set point is not applied</source>
        <translation>%1: 負の設定値は適用されません</translation>
    </message>
    <message>
        <source>%1: a negative purge magnification is not applied</source>
        <translation>%1: 負のパージ倍率は適用されません</translation>
    </message>
</context>
<context>
    <name>aValve</name>
    <message>
        <source>Can&apos;t open the Valve</source>
        <translation>バルブ開禁止</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>バルブコントロール</translation>
    </message>
    <message>
        <source>Gas Name</source>
        <translation>ガス名</translation>
    </message>
    <message>
        <source>Line Name</source>
        <translation>ライン名</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>開/閉</translation>
    </message>
</context>
<context>
    <name>Usage</name>
    <message>
        <source>Usage: Plumvane [-c FILE | -config FILE] [-e | -j] [-OPTION [VALUE]]...
The operator's panel of a gas-supply plant, a node on a Kavix server.

  -c FILE, -config FILE  read this configuration file instead of
                         Plumvane.cfg beside the executable; a relative
                         name is taken from the working directory, the
                         last -c counts and -config wins over -c
  -j                     Japanese interface (the default)
  -e                     English interface; the last -j or -e decides
  -h, --help             print this text and exit
  --version              print the version and exit

Every other argument that begins with "-" is stored as a setting named
after it, dash included, with the argument that follows as its value
(unless that begins with "-" too, other than a negative number): the
program looks none of them up, and -KAVIX_IP 10.0.0.1 does not change the
file's KAVIX_IP. Qt's own options (-platform, -style, ...) go to Qt.
The logs are written to the working directory.
</source>
        <translation>使い方: Plumvane [-c ファイル | -config ファイル] [-e | -j] [-オプション [値]]...
ガス供給設備の操作盤です。Kavix サーバーのノードとして動きます。

  -c ファイル, -config ファイル
                         実行ファイルと同じ場所の Plumvane.cfg の代わりに
                         この設定ファイルを読みます。相対名は作業ディレクトリ
                         から探します。-c は最後のものが有効で、-config は
                         -c より優先されます
  -j                     日本語の画面 (既定)
  -e                     英語の画面。最後の -j または -e が有効です
  -h, --help             この説明を表示して終了します
  --version              バージョンを表示して終了します

"-" で始まるほかの引数はすべて、ダッシュを含めた名前の設定として保存され、
続く引数がその値になります (続く引数も "-" で始まるときは負の数だけが値です)。
プログラムはそれらを参照せず、-KAVIX_IP 10.0.0.1 はファイルの KAVIX_IP を
変えません。Qt 自身のオプション (-platform, -style など) は Qt が受け取ります。
ログは作業ディレクトリに書き込まれます。
</translation>
    </message>
</context>
</TS>
