<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AboutBox</name>
    <message>
        <source>Vorundel %1
A reader for a collection of scanned study notes.

License: GNU General Public License, version 3 or later.
Qt %2

Collection: %3</source>
        <translation>Vorundel %1
掃描讀書筆記閱讀程式。

授權：GNU 通用公共授權條款第 3 版或更新版本。
Qt %2

資料夾：%3</translation>
    </message>
    <message>
        <source>About Vorundel</source>
        <translation>關於 Vorundel</translation>
    </message>
</context>
<context>
    <name>CollectionChooser</name>
    <message>
        <source>Open a collection folder (with data.txt)</source>
        <translation>開啟筆記資料夾（內含 data.txt）</translation>
    </message>
    <message>
        <source>No collection in &quot;%1&quot;: its outline file &quot;%2&quot; was not found. Choose the folder that holds data.txt</source>
        <translation>「%1」不是筆記資料夾：找不到目錄檔「%2」。請選擇含有 data.txt 的資料夾</translation>
    </message>
</context>
<context>
    <name>LoadPlace</name>
    <message>
        <source>(%1, line %2). The outline is shown up to line %3 and will not be saved.</source>
        <translation>（%1，第 %2 行）。目錄只顯示到第 %3 行，且不會儲存。</translation>
    </message>
    <message>
        <source>Outline partial (up to line %1), read-only</source>
        <translation>目錄不完整（到第 %1 行），唯讀</translation>
    </message>
</context>
<context>
    <name>ShortcutList</name>
    <message>
        <source>Ctrl+Z in the search box</source>
        <translation>檢索框中的 Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo typing</source>
        <translation>復原輸入</translation>
    </message>
    <message>
        <source>Right click on the outline</source>
        <translation>在目錄上按右鍵</translation>
    </message>
    <message>
        <source>Links of the note shown</source>
        <translation>所示筆記的連結</translation>
    </message>
    <message>
        <source>Click on the page</source>
        <translation>在頁面上按一下</translation>
    </message>
    <message>
        <source>In editor mode: mark the note&apos;s spot, go to the next note</source>
        <translation>編輯模式：標記筆記位置，並前往下一則</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>快速鍵</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按鍵</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>指令</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>檢索</source>
        <translation>檢索</translation>
    </message>
    <message>
        <source>圖檔</source>
        <translation>圖檔</translation>
    </message>
    <message>
        <source>閱讀PDF</source>
        <translation>閱讀PDF</translation>
    </message>
    <message>
        <source>操作說明</source>
        <translation>操作說明</translation>
    </message>
    <message>
        <source>View PDF</source>
        <translation>閱讀本頁PDF</translation>
    </message>
</context>
<context>
    <name>Tsplashscreen</name>
    <message>
        <source>載入中，請稍候...</source>
        <translation>載入中，請稍候...</translation>
    </message>
</context>
<context>
    <name>vorundel::MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編輯(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>檢視(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>前往(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>說明(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Open collection folder…</source>
        <translation>開啟資料夾(&amp;O)…</translation>
    </message>
    <message>
        <source>&amp;Recent collections</source>
        <translation>最近開啟(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>結束(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Undo mark</source>
        <translation>復原標記(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo mark</source>
        <translation>重做標記(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Menu bar</source>
        <translation>功能表列(&amp;M)</translation>
    </message>
    <message>
        <source>Toggle &amp;bookmark</source>
        <translation>切換書籤(&amp;B)</translation>
    </message>
    <message>
        <source>Book&amp;marks</source>
        <translation>書籤(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Keyboard shortcuts</source>
        <translation>快速鍵(&amp;K)</translation>
    </message>
    <message>
        <source>&amp;Read me</source>
        <translation>操作說明(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;About Vorundel</source>
        <translation>關於 Vorundel(&amp;A)</translation>
    </message>
</context>
<context>
    <name>vorundel::StatusLine</name>
    <message>
        <source>Choose a note in the outline, or type in the search box.</source>
        <translation>請在目錄中選擇筆記，或在檢索框中輸入。</translation>
    </message>
    <message>
        <source>Page image not found: %1 — the page shown is the previous one</source>
        <translation>找不到頁面圖檔：%1 — 顯示的是前一頁</translation>
    </message>
    <message>
        <source>Page image not found: %1</source>
        <translation>找不到頁面圖檔：%1</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>標題</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 at %2, %3</source>
        <translation>%1 位置 %2, %3</translation>
    </message>
    <message>
        <source>Page image could not be read: %1 — the page shown is the previous one</source>
        <translation>無法讀取頁面圖檔：%1 — 顯示的是前一頁</translation>
    </message>
    <message>
        <source>Matches: %1</source>
        <translation>符合：%1</translation>
    </message>
    <message>
        <source>Page images: %1</source>
        <translation>圖檔：%1</translation>
    </message>
    <message>
        <source>編輯模式 — marks this session: %1</source>
        <translation>編輯模式 — 本次標記：%1</translation>
    </message>
    <message>
        <source>Bookmarks: %1</source>
        <translation>書籤：%1</translation>
    </message>
</context>
<context>
    <name>vorundel::WindowChrome</name>
    <message>
        <source>Type part of a title: every note and heading holding it is listed</source>
        <translation>輸入標題的一部分：列出所有含有它的筆記與標題</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>檢索結果</translation>
    </message>
    <message>
        <source>Search results, page images or bookmarks; choose one to show its note</source>
        <translation>檢索結果、圖檔或書籤；選擇一項以顯示其筆記</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>目錄</translation>
    </message>
    <message>
        <source>The headings and notes of the collection; click a note to show its page</source>
        <translation>資料的標題與筆記；按一下筆記以顯示其頁面</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>頁面</translation>
    </message>
    <message>
        <source>No page shown</source>
        <translation>未顯示頁面</translation>
    </message>
    <message>
        <source>Page images</source>
        <translation>圖檔</translation>
    </message>
    <message>
        <source>List the page images; choose one to show its first note</source>
        <translation>列出所有圖檔；選擇一項以顯示其第一則筆記</translation>
    </message>
    <message>
        <source>Read me</source>
        <translation>操作說明</translation>
    </message>
    <message>
        <source>Open the read-me page (%1)</source>
        <translation>開啟操作說明頁面（%1）</translation>
    </message>
    <message>
        <source>Volume %1 (PDF)</source>
        <translation>第 %1 冊（PDF）</translation>
    </message>
    <message>
        <source>No page: a heading is shown</source>
        <translation>無頁面：所示為標題</translation>
    </message>
    <message>
        <source>Page image %1, spot %2, %3</source>
        <translation>頁面圖檔 %1，位置 %2, %3</translation>
    </message>
    <message>
        <source>Page image %1, no spot marked</source>
        <translation>頁面圖檔 %1，未標記位置</translation>
    </message>
    <message>
        <source>Bookmark dropped: line %1 no longer shows &quot;%2&quot;.</source>
        <translation>已移除書籤：第 %1 行已不是「%2」。</translation>
    </message>
    <message>
        <source>Bookmark set: %1</source>
        <translation>已加入書籤：%1</translation>
    </message>
    <message>
        <source>Bookmark removed: %1</source>
        <translation>已移除書籤：%1</translation>
    </message>
</context>
<context>
    <name>vorundel::ViewActions</name>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Natural Size</source>
        <translation>原始大小</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>符合寬度</translation>
    </message>
    <message>
        <source>Fit Page</source>
        <translation>符合頁面</translation>
    </message>
    <message>
        <source>Inverted Page</source>
        <translation>反色顯示</translation>
    </message>
    <message>
        <source>Rotate Left</source>
        <translation>向左旋轉</translation>
    </message>
    <message>
        <source>Rotate Right</source>
        <translation>向右旋轉</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全螢幕</translation>
    </message>
    <message>
        <source>Leave Full Screen</source>
        <translation>離開全螢幕</translation>
    </message>
</context>
<context>
    <name>vorundel::ReadingKeys</name>
    <message>
        <source>Next Note</source>
        <translation>下一則筆記</translation>
    </message>
    <message>
        <source>Previous Note</source>
        <translation>上一則筆記</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Next Pane</source>
        <translation>下一個窗格</translation>
    </message>
    <message>
        <source>Previous Pane</source>
        <translation>上一個窗格</translation>
    </message>
</context>
</TS>
