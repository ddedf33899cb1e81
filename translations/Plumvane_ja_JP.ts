<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AccessControl</name>
    <message>
        <source>The panel is in local mode</source>
        <translation>パネルはローカルモードです</translation>
    </message>
    <message>
        <source>Needs confirmation at the panel</source>
        <translation>パネルでの確認が必要です</translation>
    </message>
    <message>
        <source>Needs the role %1</source>
        <translation>%1の権限が必要です</translation>
    </message>
    <message>
        <source>Log in to operate</source>
        <translation>操作するにはログインしてください</translation>
    </message>
    <message>
        <source>Needs a second person to confirm</source>
        <translation>2人目の確認が必要です</translation>
    </message>
    <message>
        <source>viewer</source>
        <translation>閲覧者</translation>
    </message>
    <message>
        <source>operator</source>
        <translation>オペレーター</translation>
    </message>
    <message>
        <source>engineer</source>
        <translation>エンジニア</translation>
    </message>
</context>
<context>
    <name>AccessSettings</name>
    <message>
        <source>USER_IDLE_LOGOUT [%1] is not a number of minutes from 0 to 1440</source>
        <translation>USER_IDLE_LOGOUT [%1] は 0 から 1440 までの分数ではありません</translation>
    </message>
    <message>
        <source>REMOTE_DEFAULT [%1] is neither local nor remote</source>
        <translation>REMOTE_DEFAULT [%1] は local でも remote でもありません</translation>
    </message>
    <message>
        <source>CONFIRM_VALVE needs the name of a valve</source>
        <translation>CONFIRM_VALVE にはバルブの名前が必要です</translation>
    </message>
    <message>
        <source>CONFIRM_REMOTE [%1] can only be allow</source>
        <translation>CONFIRM_REMOTE [%1] には allow しか指定できません</translation>
    </message>
    <message>
        <source>CONFIRM_VALVE and CONFIRM_STOP_ALL_RELEASE need a USERS_FILE</source>
        <translation>CONFIRM_VALVE と CONFIRM_STOP_ALL_RELEASE には USERS_FILE が必要です</translation>
    </message>
</context>
<context>
    <name>AccessStatus</name>
    <message>
        <source>Whether other clients&apos; requests that act are carried out; queries are always answered</source>
        <translation>ほかのクライアントからの操作要求を実行するかどうか。問い合わせには常に応答します</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Not logged in</source>
        <translation>ログインしていません</translation>
    </message>
    <message>
        <source>Remote: allowed</source>
        <translation>リモート: 許可</translation>
    </message>
    <message>
        <source>Local only</source>
        <translation>ローカルのみ</translation>
    </message>
</context>
<context>
    <name>AlarmCsv</name>
    <message>
        <source>cannot write: %1</source>
        <translation>書き込めません: %1</translation>
    </message>
</context>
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
    <message>
        <source>Alarm flood</source>
        <translation>警報フラッド</translation>
    </message>
    <message>
        <source>More than 10 alarms in 10 minutes: the list groups them by source</source>
        <translation>10 分間に 10 件を超える警報: 一覧は発生元ごとにまとめます</translation>
    </message>
    <message>
        <source>Silence</source>
        <translation>消音</translation>
    </message>
    <message>
        <source>Stop the alarm sound without acknowledging</source>
        <translation>確認せずに警報音を止める</translation>
    </message>
    <message>
        <source>Put in Service</source>
        <translation>使用再開</translation>
    </message>
    <message>
        <source>Out of Service...</source>
        <translation>使用停止...</translation>
    </message>
</context>
<context>
    <name>AlarmFrame</name>
    <message>
        <source>Out of service</source>
        <translation>使用停止中</translation>
    </message>
</context>
<context>
    <name>AlarmHistory</name>
    <message>
        <source>Alarm history not saved: %1</source>
        <translation>警報履歴を保存できません: %1</translation>
    </message>
</context>
<context>
    <name>AlarmHistoryView</name>
    <message>
        <source>Last hour</source>
        <translation>直近 1 時間</translation>
    </message>
    <message>
        <source>Last 24 hours</source>
        <translation>直近 24 時間</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>直近 7 日</translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation>直近 30 日</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>発生元</translation>
    </message>
    <message>
        <source>All priorities</source>
        <translation>すべての優先度</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Span:</source>
        <translation>期間:</translation>
    </message>
    <message>
        <source>The newest %1 transitions</source>
        <translation>最新の遷移 %1 件</translation>
    </message>
    <message>
        <source>%1 transitions</source>
        <translation>遷移 %1 件</translation>
    </message>
</context>
<context>
    <name>AlarmMenu</name>
    <message>
        <source>Alarm &amp;History...</source>
        <translation>警報履歴(&amp;H)...</translation>
    </message>
    <message>
        <source>Alarm &amp;Statistics...</source>
        <translation>警報統計(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Journal...</source>
        <translation>記録(&amp;J)...</translation>
    </message>
    <message>
        <source>&amp;Alarms</source>
        <translation>警報(&amp;A)</translation>
    </message>
    <message>
        <source>Alarm History</source>
        <translation>警報履歴</translation>
    </message>
    <message>
        <source>Alarm Statistics</source>
        <translation>警報統計</translation>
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
        <source>above HH: %1 %2</source>
        <translation>上上限超過: %1 %2</translation>
    </message>
    <message>
        <source>above H: %1 %2</source>
        <translation>上限超過: %1 %2</translation>
    </message>
    <message>
        <source>below L: %1 %2</source>
        <translation>下限未満: %1 %2</translation>
    </message>
    <message>
        <source>below LL: %1 %2</source>
        <translation>下下限未満: %1 %2</translation>
    </message>
    <message>
        <source>bad: reads %1</source>
        <translation>異常: 値 %1</translation>
    </message>
    <message>
        <source>supply low: %1 %</source>
        <translation>残量低下: %1 %</translation>
    </message>
    <message>
        <source>supply empty: %1 %2</source>
        <translation>供給源が空: %1 %2</translation>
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
        <translation>確認済み</translation>
    </message>
    <message>
        <source>The alarm is no longer listed.</source>
        <translation>この警報はもう一覧にありません。</translation>
    </message>
    <message>
        <source>%1 (at start-up)</source>
        <translation>%1 (起動時)</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>優先度</translation>
    </message>
    <message>
        <source>Returned</source>
        <translation>復帰</translation>
    </message>
</context>
<context>
    <name>AlarmPriorityStyle</name>
    <message>
        <source>H</source>
        <translation>高</translation>
    </message>
    <message>
        <source>M</source>
        <translation>中</translation>
    </message>
    <message>
        <source>L</source>
        <translation>低</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
</context>
<context>
    <name>AlarmShelf</name>
    <message>
        <source>A reason is required.</source>
        <translation>理由を入力してください。</translation>
    </message>
    <message>
        <source>The reason is longer than %1 characters.</source>
        <translation>理由が %1 文字を超えています。</translation>
    </message>
    <message>
        <source>The time on the shelf is 1 to %1 minutes.</source>
        <translation>保留時間は 1～%1 分です。</translation>
    </message>
    <message>
        <source>The alarm is shelved already.</source>
        <translation>この警報はすでに保留中です。</translation>
    </message>
</context>
<context>
    <name>AlarmStatisticsView</name>
    <message>
        <source>Alarm Statistics</source>
        <translation>警報統計</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>発生元</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>警報数</translation>
    </message>
    <message>
        <source>Most in a minute</source>
        <translation>1 分間の最多</translation>
    </message>
    <message>
        <source>Since</source>
        <translation>発生時刻</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>優先度</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>割合</translation>
    </message>
    <message>
        <source>Aim</source>
        <translation>目標</translation>
    </message>
    <message>
        <source>Top ten sources</source>
        <translation>発生元の上位 10</translation>
    </message>
    <message>
        <source>Chattering (3 or more within a minute)</source>
        <translation>チャタリング (1 分以内に 3 回以上)</translation>
    </message>
    <message>
        <source>Standing (longer than 24 hours)</source>
        <translation>継続中 (24 時間超)</translation>
    </message>
    <message>
        <source>Priority mix</source>
        <translation>優先度の内訳</translation>
    </message>
    <message>
        <source>Alarms per 10 minutes, last 24 hours</source>
        <translation>10 分ごとの警報数 (直近 24 時間)</translation>
    </message>
    <message>
        <source>Alarms raised</source>
        <translation>発生した警報</translation>
    </message>
    <message>
        <source>Acceptable (1 per 10 min)</source>
        <translation>許容 (10 分に 1 件)</translation>
    </message>
    <message>
        <source>Flood (more than 10 per 10 min)</source>
        <translation>警報の殺到 (10 分に 10 件超)</translation>
    </message>
    <message>
        <source>Raised in the last 24 hours: %1. Average: %2 per hour, %3 per day.</source>
        <translation>直近 24 時間の発生: %1 件。平均: 1 時間に %2 件、1 日に %3 件。</translation>
    </message>
</context>
<context>
    <name>AlarmTransitionTable</name>
    <message>
        <source>Raised</source>
        <translation>発生</translation>
    </message>
    <message>
        <source>Cleared</source>
        <translation>解除</translation>
    </message>
    <message>
        <source>Acknowledged</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Shelved</source>
        <translation>保留</translation>
    </message>
    <message>
        <source>Unshelved</source>
        <translation>保留解除</translation>
    </message>
    <message>
        <source>Out of service</source>
        <translation>使用停止</translation>
    </message>
    <message>
        <source>In service</source>
        <translation>使用再開</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>発生元</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>優先度</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>By</source>
        <translation>操作者</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>理由</translation>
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
    <message>
        <source>List</source>
        <translation>一覧</translation>
    </message>
    <message>
        <source>Silence</source>
        <translation>消音</translation>
    </message>
    <message>
        <source>Stop the alarm sound without acknowledging</source>
        <translation>確認せずに警報音を止める</translation>
    </message>
    <message>
        <source>Shelve...</source>
        <translation>保留...</translation>
    </message>
    <message>
        <source>Shelved</source>
        <translation>保留中</translation>
    </message>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>Shelve Alarms</source>
        <translation>警報の保留</translation>
    </message>
    <message>
        <source>Unshelve Alarms</source>
        <translation>警報の保留解除</translation>
    </message>
</context>
<context>
    <name>BusBridge</name>
    <message>
        <source>MQTT: connected</source>
        <translation>MQTT: 接続済み</translation>
    </message>
    <message>
        <source>MQTT: no broker (retrying)</source>
        <translation>MQTT: ブローカーなし (再試行中)</translation>
    </message>
    <message>
        <source>MQTT: refused (bad user or password)</source>
        <translation>MQTT: 拒否 (ユーザー名またはパスワードが不正)</translation>
    </message>
    <message>
        <source>MQTT: connecting</source>
        <translation>MQTT: 接続中</translation>
    </message>
    <message>
        <source>Broker %1, topics under %2</source>
        <translation>ブローカー %1、トピック %2 以下</translation>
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
        <source>Not sent: no link to the server</source>
        <translation>送信されませんでした: サーバーとの接続がありません</translation>
    </message>
    <message>
        <source>The gas lines of the plant, lit where gas flows; double-click a valve to open or close it</source>
        <translation>プラントのガスライン。ガスが流れている所は色が変わります。バルブをダブルクリックすると開閉します</translation>
    </message>
    <message>
        <source>About Plumvane</source>
        <translation>Plumvane について</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>%1 (cannot be opened)</source>
        <translation>%1 (開けません)</translation>
    </message>
    <message>
        <source>Plumvane %1
Qt %2
Configuration file: %3
Server: %4:%5, node %6
Logs in: %7</source>
        <translation>Plumvane %1
Qt %2
設定ファイル: %3
サーバー: %4:%5、ノード %6
ログの保存先: %7</translation>
    </message>
    <message>
        <source>Cannot open the configuration file &quot;%1&quot;: the plant is empty.</source>
        <translation>設定ファイル「%1」を開けません。プラントは空です。</translation>
    </message>
    <message>
        <source>Configuration file</source>
        <translation>設定ファイル</translation>
    </message>
    <message>
        <source>No configuration file: %1</source>
        <translation>設定ファイルがありません: %1</translation>
    </message>
    <message>
        <source>Start the panel with -c FILE to show a plant.</source>
        <translation>設備を表示するには -c ファイル を付けて操作盤を起動してください。</translation>
    </message>
    <message>
        <source>Configuration Problems...</source>
        <translation>設定の問題...</translation>
    </message>
    <message>
        <source>Show the configuration problems</source>
        <translation>設定の問題を表示します</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>%1 (%2 or %3)</source>
        <translation>%1 (%2 または %3)</translation>
    </message>
    <message>
        <source>&amp;Link</source>
        <translation>接続(&amp;L)</translation>
    </message>
    <message>
        <source>Reconnect &amp;Now</source>
        <translation>今すぐ再接続(&amp;N)</translation>
    </message>
</context>
<context>
    <name>ConfirmationDialog</name>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>%1 needs a second person: an operator or an engineer other than %2 enters name and password.</source>
        <translation>%1 には2人目の確認が必要です。%2 以外のオペレーターまたはエンジニアが名前とパスワードを入力してください。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認する</translation>
    </message>
    <message>
        <source>The second person must be another user</source>
        <translation>2人目は別のユーザーでなければなりません</translation>
    </message>
    <message>
        <source>Only an operator or an engineer may confirm</source>
        <translation>確認できるのはオペレーターかエンジニアだけです</translation>
    </message>
    <message>
        <source>Wrong name or password</source>
        <translation>名前またはパスワードが違います</translation>
    </message>
    <message>
        <source>Too many failed tries: [%1] is locked for %2 min</source>
        <translation>失敗が多すぎます: [%1] は %2 分間ロックされています</translation>
    </message>
</context>
<context>
    <name>ConfigChooser</name>
    <message>
        <source>No configuration file was found:
%1

Run the demo plant, or open a configuration file?</source>
        <translation>設定ファイルが見つかりません:
%1

デモ設備を動かしますか、それとも設定ファイルを開きますか?</translation>
    </message>
    <message>
        <source>Run the Demo</source>
        <translation>デモを動かす</translation>
    </message>
    <message>
        <source>Open Configuration File...</source>
        <translation>設定ファイルを開く...</translation>
    </message>
    <message>
        <source>Open Configuration File</source>
        <translation>設定ファイルを開く</translation>
    </message>
    <message>
        <source>Configuration files (*.cfg);;All files (*)</source>
        <translation>設定ファイル (*.cfg);;すべてのファイル (*)</translation>
    </message>
</context>
<context>
    <name>CredentialsForm</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
</context>
<context>
    <name>DataLogReader</name>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 を開けません: %2</translation>
    </message>
    <message>
        <source>%1 is not a data log: it is empty</source>
        <translation>%1 はデータログではありません: 空のファイルです</translation>
    </message>
    <message>
        <source>%1 is not a data log: its first line does not begin with &quot;#Time&quot;</source>
        <translation>%1 はデータログではありません: 先頭行が &quot;#Time&quot; で始まっていません</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 を読めません: %2</translation>
    </message>
</context>
<context>
    <name>FilteredTableView</name>
    <message>
        <source>Export CSV...</source>
        <translation>CSV 出力...</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>CSV 出力</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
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
    <name>HistoryWindow</name>
    <message>
        <source>Data Log</source>
        <translation>データログ</translation>
    </message>
    <message>
        <source>Drag across the chart to zoom in; this shows the whole log again</source>
        <translation>グラフ上を横にドラッグすると拡大します。このボタンでログ全体の表示に戻ります</translation>
    </message>
    <message>
        <source>&amp;Whole Log</source>
        <translation>ログ全体(&amp;W)</translation>
    </message>
    <message>
        <source>Save &amp;Image...</source>
        <translation>画像を保存(&amp;I)...</translation>
    </message>
    <message>
        <source>Data Log %1</source>
        <translation>データログ %1</translation>
    </message>
    <message>
        <source>%1 data lines, %2 to %3</source>
        <translation>データ行 %1 行 (%2 〜 %3)</translation>
    </message>
    <message>
        <source>no data lines</source>
        <translation>データ行がありません</translation>
    </message>
    <message>
        <source>%1 lines skipped: they do not parse</source>
        <translation>読み取れない %1 行を飛ばしました</translation>
    </message>
</context>
<context>
    <name>JournalTable</name>
    <message>
        <source>alarm</source>
        <translation>警報</translation>
    </message>
    <message>
        <source>operator</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>request</source>
        <translation>要求</translation>
    </message>
    <message>
        <source>sequence</source>
        <translation>シーケンス</translation>
    </message>
    <message>
        <source>configuration</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>other</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
</context>
<context>
    <name>JournalView</name>
    <message>
        <source>Journal</source>
        <translation>記録</translation>
    </message>
    <message>
        <source>All kinds</source>
        <translation>すべての種類</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>%1 of %2 lines</source>
        <translation>%2 行中 %1 行</translation>
    </message>
</context>
<context>
    <name>LinkStateLabel</name>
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
    <message>
        <source>Server %1</source>
        <translation>サーバー %1</translation>
    </message>
    <message>
        <source>disconnected, next attempt in %1 s</source>
        <translation>切断、次の接続試行まで %1 秒</translation>
    </message>
</context>
<context>
    <name>LiveTrendWindow</name>
    <message>
        <source>Live Trends</source>
        <translation>ライブトレンド</translation>
    </message>
    <message>
        <source>&amp;Span:</source>
        <translation>表示期間(&amp;S):</translation>
    </message>
    <message>
        <source>How far back the chart reaches</source>
        <translation>グラフが遡る時間</translation>
    </message>
    <message>
        <source>Stop or go on moving the chart; values are kept meanwhile</source>
        <translation>グラフの動きを止める/再開する (止めている間も値は記録されます)</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>一時停止(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Resume</source>
        <translation>再開(&amp;R)</translation>
    </message>
    <message>
        <source>Save &amp;Image...</source>
        <translation>画像を保存(&amp;I)...</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 分</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>10 分</translation>
    </message>
    <message>
        <source>60 minutes</source>
        <translation>60 分</translation>
    </message>
    <message>
        <source>Live trend, %1</source>
        <translation>ライブトレンド、%1</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Log In</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Wrong name or password</source>
        <translation>名前またはパスワードが違います</translation>
    </message>
    <message>
        <source>Too many failed log-ins: [%1] is locked for %2 min</source>
        <translation>ログインの失敗が多すぎます: [%1] は %2 分間ロックされています</translation>
    </message>
</context>
<context>
    <name>PanelAccess</name>
    <message>
        <source>Another action waits for its confirmation</source>
        <translation>別の操作が確認を待っています</translation>
    </message>
    <message>
        <source>Waiting for a second person to confirm</source>
        <translation>2人目の確認を待っています</translation>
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
    <message>
        <source>Opening while the controller has a set value other than 0, Closing at 0</source>
        <translation>設定値が 0 以外のとき Opening、0 のとき Closing</translation>
    </message>
    <message>
        <source>Present flow in display units (the Info box shows the factors)</source>
        <translation>現在の流量 (表示単位。係数は情報ボックスに表示)</translation>
    </message>
    <message>
        <source>Send the new set value to the controller</source>
        <translation>新しい設定値をマスフロに送信します</translation>
    </message>
    <message>
        <source>Set value to send, in display units: Enter or Set sends it</source>
        <translation>送信する設定値 (表示単位)。Enter または「設定」で送信します</translation>
    </message>
    <message>
        <source>Set value the controller reports, in display units</source>
        <translation>マスフロが報告している設定値 (表示単位)</translation>
    </message>
    <message>
        <source>Show the conversion factors and the values in device units</source>
        <translation>コンバージョンファクターと機器単位の数値を表示します</translation>
    </message>
    <message>
        <source>Purge magnification: the set value sent is multiplied by it; Enter applies it</source>
        <translation>パージ倍率: 送信する設定値にこの倍率を掛けます。Enter で適用します</translation>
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
    <message>
        <source>Close every valve and set every mass-flow controller to 0</source>
        <translation>全バルブを閉じ、全マスフロの設定値を 0 にします</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>About Plumvane</source>
        <translation>Plumvane について</translation>
    </message>
</context>
<context>
    <name>OutOfServiceList</name>
    <message>
        <source>[%1] is out of service already.</source>
        <translation>[%1] はすでに使用停止中です。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>the sensor [%1] reading OK</source>
        <translation>センサー [%1] が正常</translation>
    </message>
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
    <name>SequenceCheck</name>
    <message>
        <source>%1: no problems</source>
        <translation>%1: 問題なし</translation>
    </message>
    <message>
        <source>%1: problems: %2</source>
        <translation>%1: 問題: %2 件</translation>
    </message>
    <message>
        <source>--check-sequence needs a sequence file</source>
        <translation>--check-sequence にはシーケンスファイルが必要です</translation>
    </message>
    <message>
        <source>cannot read the configuration %1</source>
        <translation>設定ファイル %1 を読めません</translation>
    </message>
</context>
<context>
    <name>SequenceChecker</name>
    <message>
        <source>the low end %1 is above the high end %2</source>
        <translation>下限 %1 が上限 %2 より大きい</translation>
    </message>
    <message>
        <source>no device is named %1</source>
        <translation>%1 という名前の機器はありません</translation>
    </message>
    <message>
        <source>%1 is not a valve</source>
        <translation>%1 はバルブではありません</translation>
    </message>
    <message>
        <source>%1 is not a mass-flow controller</source>
        <translation>%1 はマスフローコントローラではありません</translation>
    </message>
    <message>
        <source>%1 is out of range (%2 to %3)</source>
        <translation>%1 は範囲外です (%2 ～ %3)</translation>
    </message>
    <message>
        <source>%1 is out of range (more than %2, at most %3)</source>
        <translation>%1 は範囲外です (%2 より大きく %3 以下)</translation>
    </message>
    <message>
        <source>the interlocks of %1 do not allow it to open here</source>
        <translation>ここでは %1 のインターロックにより開けられません</translation>
    </message>
    <message>
        <source>%1 would open while %2, exclusive with it, is open</source>
        <translation>%1 と排他の %2 が開いたまま %1 が開きます</translation>
    </message>
    <message>
        <source>no channel is named %1</source>
        <translation>%1 という名前のチャンネルはありません</translation>
    </message>
    <message>
        <source>channel %1 cannot flow the gas %2</source>
        <translation>チャンネル %1 にはガス %2 を流せません</translation>
    </message>
</context>
<context>
    <name>SequenceParser</name>
    <message>
        <source>%1 includes itself</source>
        <translation>%1 が自分自身をインクルードしています</translation>
    </message>
    <message>
        <source>INCLUDE nested deeper than %1 files</source>
        <translation>INCLUDE の入れ子が %1 ファイルを超えています</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>%1 を読めません</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>%1 バイトを超えています</translation>
    </message>
    <message>
        <source>expected: %1</source>
        <translation>書式: %1</translation>
    </message>
    <message>
        <source>more than %1 lines of steps</source>
        <translation>ステップが %1 行を超えています</translation>
    </message>
    <message>
        <source>END without REPEAT or ON_ABORT</source>
        <translation>REPEAT も ON_ABORT もない END</translation>
    </message>
    <message>
        <source>ON_ABORT inside a block</source>
        <translation>ブロック内の ON_ABORT</translation>
    </message>
    <message>
        <source>a second ON_ABORT</source>
        <translation>2 つ目の ON_ABORT</translation>
    </message>
    <message>
        <source>ON_ABORT without END</source>
        <translation>END のない ON_ABORT</translation>
    </message>
    <message>
        <source>REPEAT without END</source>
        <translation>END のない REPEAT</translation>
    </message>
    <message>
        <source>unknown step %1</source>
        <translation>不明なステップ %1</translation>
    </message>
    <message>
        <source>REPEAT takes a whole number from 1 to %1</source>
        <translation>REPEAT には 1 ～ %1 の整数を指定します</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 は数値ではありません</translation>
    </message>
</context>
<context>
    <name>SequenceWindow</name>
    <message>
        <source>Sequences</source>
        <translation>シーケンス</translation>
    </message>
    <message>
        <source>State:</source>
        <translation>状態:</translation>
    </message>
    <message>
        <source>Elapsed:</source>
        <translation>経過時間:</translation>
    </message>
    <message>
        <source>Remaining:</source>
        <translation>残り時間:</translation>
    </message>
    <message>
        <source>Last result:</source>
        <translation>最後の結果:</translation>
    </message>
    <message>
        <source>The planned time of the steps still to come; a wait for a flow counts as none</source>
        <translation>これから実行するステップの予定時間。流量待ちは含みません</translation>
    </message>
    <message>
        <source>Problems in %1:</source>
        <translation>%1 の問題:</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>実行可能</translation>
    </message>
    <message>
        <source>No sequence</source>
        <translation>シーケンスなし</translation>
    </message>
    <message>
        <source>Running step %1 of %2</source>
        <translation>ステップ %1 / %2 を実行中</translation>
    </message>
    <message>
        <source>Paused at step %1 of %2</source>
        <translation>ステップ %1 / %2 で一時停止中</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Open a sequence file with Sequences &gt; Open...</source>
        <translation>シーケンス &gt; 開く... でシーケンスファイルを開いてください</translation>
    </message>
</context>
<context>
    <name>DoseControl</name>
    <message>
        <source>No controller on the way of the gas</source>
        <translation>ガスの経路に流量制御器がありません</translation>
    </message>
    <message>
        <source>%1 doses already</source>
        <translation>%1 はすでに定量供給中です</translation>
    </message>
    <message>
        <source>Amount and flow must be more than 0</source>
        <translation>量と流量は 0 より大きくなければなりません</translation>
    </message>
</context>
<context>
    <name>ControllerProcedureFields</name>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Dose</source>
        <translation>定量供給</translation>
    </message>
    <message>
        <source>Set moves the set point there linearly over this many seconds; 0 or empty sets it at once</source>
        <translation>設定ボタンで設定値をこの秒数かけて直線的に変えます。0 または空欄ではすぐに設定します</translation>
    </message>
    <message>
        <source>Ramp (s)</source>
        <translation>ランプ (秒)</translation>
    </message>
    <message>
        <source>Total (%1)</source>
        <translation>積算 (%1)</translation>
    </message>
    <message>
        <source>Dose (%1)</source>
        <translation>定量 (%1)</translation>
    </message>
    <message>
        <source>at flow</source>
        <translation>流量</translation>
    </message>
    <message>
        <source>%1: the ramp needs a set point and a time of 0 or more</source>
        <translation>%1: ランプには 0 以上の設定値と時間が必要です</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>%1 %2 to go</source>
        <translation>残り %1 %2</translation>
    </message>
    <message>
        <source>What the controller has flowed since the last Reset, all gases</source>
        <translation>前回のリセットからこの流量制御器が流した量 (全ガス)</translation>
    </message>
    <message>
        <source>Starts the running total again from 0 (the day&apos;s totals go on)</source>
        <translation>積算を 0 から始め直します (日ごとの積算は続きます)</translation>
    </message>
    <message>
        <source>The amount to dose, in the totals&apos; unit</source>
        <translation>供給する量 (積算の単位)</translation>
    </message>
    <message>
        <source>The flow to dose at, in the display unit</source>
        <translation>供給するときの流量 (表示単位)</translation>
    </message>
    <message>
        <source>Opens the valves that lead the controller&apos;s gas to it, flows until the amount is reached, then sets 0 and closes them; while it doses, stops it</source>
        <translation>この流量制御器のガスの経路のバルブを開き、量に達するまで流してから 0 にしてバルブを閉じます。供給中に押すと停止します</translation>
    </message>
</context>
<context>
    <name>SequenceMenu</name>
    <message>
        <source>Se&amp;quences</source>
        <translation>シーケンス(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>一時停止(&amp;P)</translation>
    </message>
    <message>
        <source>Res&amp;ume</source>
        <translation>再開(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>中止(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Show Window</source>
        <translation>ウィンドウを表示(&amp;S)</translation>
    </message>
    <message>
        <source>Open Sequence</source>
        <translation>シーケンスを開く</translation>
    </message>
    <message>
        <source>Sequences (*.seq);;All files (*)</source>
        <translation>シーケンス (*.seq);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Sequence %1 is running</source>
        <translation>シーケンス %1 を実行中です</translation>
    </message>
</context>
<context>
    <name>SequenceControl</name>
    <message>
        <source>Sequence %1 is running</source>
        <translation>シーケンス %1 を実行中です</translation>
    </message>
    <message>
        <source>No sequence without problems is open</source>
        <translation>問題のないシーケンスが開かれていません</translation>
    </message>
    <message>
        <source>not a sequence name: %1</source>
        <translation>シーケンス名ではありません: %1</translation>
    </message>
    <message>
        <source>no sequence %1 in %2</source>
        <translation>%2 にシーケンス %1 がありません</translation>
    </message>
</context>
<context>
    <name>ShelveDialog</name>
    <message>
        <source>Shelve Alarms</source>
        <translation>警報の保留</translation>
    </message>
    <message>
        <source>Out of Service</source>
        <translation>使用停止</translation>
    </message>
    <message>
        <source> min</source>
        <translation> 分</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>保留時間:</translation>
    </message>
    <message>
        <source>Why (required)</source>
        <translation>理由 (必須)</translation>
    </message>
    <message>
        <source>Reason:</source>
        <translation>理由:</translation>
    </message>
</context>
<context>
    <name>ShelvedTable</name>
    <message>
        <source>Source</source>
        <translation>発生元</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>優先度</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Shelved by</source>
        <translation>保留した人</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>理由</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>保留期限</translation>
    </message>
</context>
<context>
    <name>ShelvedView</name>
    <message>
        <source>Unshelve</source>
        <translation>保留解除</translation>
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
    <name>TrendMenu</name>
    <message>
        <source>&amp;Trends</source>
        <translation>トレンド(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Live Trends...</source>
        <translation>ライブトレンド(&amp;L)...</translation>
    </message>
    <message>
        <source>&amp;Open Data Log...</source>
        <translation>データログを開く(&amp;O)...</translation>
    </message>
    <message>
        <source>Open Data Log</source>
        <translation>データログを開く</translation>
    </message>
    <message>
        <source>Data logs (*.log);;All files (*)</source>
        <translation>データログ (*.log);;すべてのファイル (*)</translation>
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
        <source>%1: bad number [%2], not applied</source>
        <translation>%1: 不正な数値 [%2]、適用されません</translation>
    </message>
    <message>
        <source>%1: the flow exceeds the full scale [%2], not applied</source>
        <translation>%1: 流量がフルスケール [%2] を超えています、適用されません</translation>
    </message>
    <message>
        <source>%1: a negative set point is not applied</source>
        <translation>%1: 負の設定値は適用されません</translation>
    </message>
    <message>
        <source>%1: a negative purge magnification is not applied</source>
        <translation>%1: 負のパージ倍率は適用されません</translation>
    </message>
    <message>
        <source>Info: %1</source>
        <translation>情報: %1</translation>
    </message>
</context>
<context>
    <name>aNode</name>
    <message>
        <source>Not confirmed: the device&apos;s state did not confirm the last command in time</source>
        <translation>未確認: デバイスの状態が最後の指令を時間内に確認しませんでした</translation>
    </message>
    <message>
        <source>Not answering: its device node left two state queries in a row unanswered</source>
        <translation>応答なし: デバイスノードが状態の問い合わせに2回続けて応答していません</translation>
    </message>
    <message>
        <source>Not live: no link to the server</source>
        <translation>最新ではありません: サーバーとの接続がありません</translation>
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
    <message>
        <source>Time until the valve opens by itself (minutes:seconds); type minutes to change it, 0 turns it off</source>
        <translation>バルブが自動で開くまでの時間 (分:秒)。分を入力すると変更、0 で無効</translation>
    </message>
    <message>
        <source>Time until the valve closes by itself (minutes:seconds); type minutes to change it, 0 turns it off</source>
        <translation>バルブが自動で閉じるまでの時間 (分:秒)。分を入力すると変更、0 で無効</translation>
    </message>
    <message>
        <source>Open or close the valve: Opening when open, Closing when closed</source>
        <translation>バルブを開閉します。開いているとき Opening、閉じているとき Closing</translation>
    </message>
</context>
<context>
    <name>TimedActionsDialog</name>
    <message>
        <source>Time To Open Close</source>
        <translation>自動開閉時間</translation>
    </message>
    <message>
        <source>Minutes after which a valve opens or closes by itself; 0 turns it off. Changes last until the program ends.</source>
        <translation>バルブが自動で開く・閉じるまでの時間 (分)。0 で無効。変更はプログラム終了まで有効です。</translation>
    </message>
    <message>
        <source>Valve</source>
        <translation>バルブ</translation>
    </message>
    <message>
        <source>Time to open [min]</source>
        <translation>自動開までの時間 [分]</translation>
    </message>
    <message>
        <source>Time to close [min]</source>
        <translation>自動閉までの時間 [分]</translation>
    </message>
    <message>
        <source>Minutes until the valve opens by itself after it closed; 0 = off</source>
        <translation>バルブが閉じてから自動で開くまでの時間 (分)。0 = 無効</translation>
    </message>
    <message>
        <source>Minutes until the valve closes by itself after it opened; 0 = off</source>
        <translation>バルブが開いてから自動で閉じるまでの時間 (分)。0 = 無効</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>TrendCsv</name>
    <message>
        <source>cannot write: %1</source>
        <translation>書き込めません: %1</translation>
    </message>
</context>
<context>
    <name>TrendView</name>
    <message>
        <source>%1 set value</source>
        <translation>%1 設定値</translation>
    </message>
    <message>
        <source>open</source>
        <translation>開</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>閉</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>画像の保存</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>%1 に書き込めません。</translation>
    </message>
    <message>
        <source>Flow (%1)</source>
        <translation>流量 (%1)</translation>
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
  --check-config         print the problems of the configuration file
                         (-c, -config) and exit: status 0 when there
                         are none, 1 when there are, 2 when it cannot
                         be read
  --check-sequence FILE  check a sequence file over the plant of the
                         configuration (-c, -config) with every valve
                         closed, print the verdict and exit: status 0
                         without problems, 1 with, 2 when the
                         configuration cannot be read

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
  --check-config         設定ファイル (-c, -config) の問題を表示して終了
                         します。終了コードは問題がなければ 0、あれば 1、
                         読めなければ 2 です
  --check-sequence ファイル
                         シーケンスファイルを、設定ファイル (-c, -config) の
                         設備のすべてのバルブが閉じた状態に対して検査し、
                         結果を表示して終了します。終了コードは問題が
                         なければ 0、あれば 1、設定ファイルが読めなければ 2 です

"-" で始まるほかの引数はすべて、ダッシュを含めた名前の設定として保存され、
続く引数がその値になります (続く引数も "-" で始まるときは負の数だけが値です)。
プログラムはそれらを参照せず、-KAVIX_IP 10.0.0.1 はファイルの KAVIX_IP を
変えません。Qt 自身のオプション (-platform, -style など) は Qt が受け取ります。
ログは作業ディレクトリに書き込まれます。
</translation>
    </message>
    <message>
        <source>Cannot open the configuration file &quot;%1&quot;.</source>
        <translation>設定ファイル &quot;%1&quot; を開けません。</translation>
    </message>
    <message>
        <source>No configuration problems</source>
        <translation>設定の問題はありません</translation>
    </message>
    <message>
        <source>1 configuration problem</source>
        <translation>設定の問題 1 件</translation>
    </message>
    <message>
        <source>%1 configuration problems</source>
        <translation>設定の問題 %1 件</translation>
    </message>
</context>
<context>
    <name>UserMenu</name>
    <message>
        <source>User</source>
        <translation>ユーザー</translation>
    </message>
    <message>
        <source>Log In...</source>
        <translation>ログイン...</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>ロック</translation>
    </message>
</context>
<context>
    <name>UsersFile</name>
    <message>
        <source>The users file [%1] does not exist</source>
        <translation>ユーザーファイル [%1] がありません</translation>
    </message>
    <message>
        <source>The users file [%1] may be read or changed by others than its owner; make it owner-only (chmod 600)</source>
        <translation>ユーザーファイル [%1] は所有者以外も読み書きできます。所有者だけにしてください (chmod 600)</translation>
    </message>
    <message>
        <source>The users file [%1] holds no user</source>
        <translation>ユーザーファイル [%1] にユーザーがいません</translation>
    </message>
    <message>
        <source>Cannot read the users file [%1]</source>
        <translation>ユーザーファイル [%1] を読めません</translation>
    </message>
    <message>
        <source>The users file [%1] is larger than %2 bytes</source>
        <translation>ユーザーファイル [%1] が %2 バイトを超えています</translation>
    </message>
    <message>
        <source>expected a name, a role and a password hash</source>
        <translation>名前、役割、パスワードハッシュが必要です</translation>
    </message>
    <message>
        <source>the name [%1] may hold only letters, digits, &quot;.&quot;, &quot;_&quot; and &quot;-&quot;, at most 64</source>
        <translation>名前 [%1] に使えるのは英字、数字、&quot;.&quot;、&quot;_&quot;、&quot;-&quot; だけで、64 文字までです</translation>
    </message>
    <message>
        <source>the user [%1] is named twice</source>
        <translation>ユーザー [%1] が2回あります</translation>
    </message>
    <message>
        <source>unknown role [%1]; roles are viewer, operator and engineer</source>
        <translation>不明な役割 [%1]。役割は viewer、operator、engineer です</translation>
    </message>
    <message>
        <source>not an Argon2id password hash (make one with plumvane-passwd)</source>
        <translation>Argon2id のパスワードハッシュではありません (plumvane-passwd で作成してください)</translation>
    </message>
    <message>
        <source>Cannot write the users file [%1]: %2</source>
        <translation>ユーザーファイル [%1] を書けません: %2</translation>
    </message>
</context>
<context>
    <name>ConfigProblemsWindow</name>
    <message>
        <source>Configuration problems</source>
        <translation>設定の問題</translation>
    </message>
    <message>
        <source>The start-up skipped or doubts these lines of the configuration. Mend them in the file and start the panel again.</source>
        <translation>起動時に次の設定行を読み飛ばしたか、疑わしいと判断しました。ファイルを直してから操作盤を起動し直してください。</translation>
    </message>
</context>
<context>
    <name>SensorPanel</name>
    <message>
        <source>Reset Trip</source>
        <translation>トリップ解除</translation>
    </message>
    <message>
        <source>Tripped: %1</source>
        <translation>トリップ中: %1</translation>
    </message>
    <message>
        <source>High-high</source>
        <translation>上上限</translation>
    </message>
    <message>
        <source>High</source>
        <translation>上限</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>下限</translation>
    </message>
    <message>
        <source>Low-low</source>
        <translation>下下限</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>応答なし</translation>
    </message>
    <message>
        <source>No value yet</source>
        <translation>値なし</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Fill ---</source>
        <translation>残量 ---</translation>
    </message>
    <message>
        <source>Fill %1 %</source>
        <translation>残量 %1 %</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 時間 %2 分</translation>
    </message>
    <message>
        <source>Fill %1 %, empty in %2</source>
        <translation>残量 %1 %、空まで %2</translation>
    </message>
</context>
<context>
    <name>SensorsAtPanel</name>
    <message>
        <source>[%1] stays closed: tripped by [%2]. Reset the trip first.</source>
        <translation>[%1] は [%2] のトリップで閉じたままです。先にトリップを解除してください。</translation>
    </message>
    <message>
        <source>Sensors</source>
        <translation>センサー</translation>
    </message>
</context>
<context>
    <name>SensorPanels</name>
    <message>
        <source>Sensors</source>
        <translation>センサー</translation>
    </message>
    <message>
        <source>Trip: [%1] %2: closed %3</source>
        <translation>トリップ: [%1] %2: %3 を閉じました</translation>
    </message>
    <message>
        <source>The trip of [%1] stays while it reads %2.</source>
        <translation>[%1] が %2 を示している間はトリップを解除できません。</translation>
    </message>
    <message>
        <source>[%1] is not tripped.</source>
        <translation>[%1] はトリップしていません。</translation>
    </message>
</context>
</TS>
