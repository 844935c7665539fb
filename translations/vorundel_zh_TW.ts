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
    <name>CitingPane</name>
    <message>
        <source>No notes cite %1</source>
        <translation>沒有筆記引用 %1</translation>
    </message>
    <message>
        <source>Notes citing this page</source>
        <translation>引用此頁的筆記</translation>
    </message>
    <message>
        <source>Gathering the notes that cite %1…</source>
        <translation>正在收集引用 %1 的筆記…</translation>
    </message>
    <message>
        <source>Other columns of page %1</source>
        <translation>第 %1 頁的其他欄</translation>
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
    <name>CollectionSession</name>
    <message>
        <source>The index &quot;%1&quot; is a link to &quot;%2&quot;, outside the collection folder; it is shown read-only. To allow saving it, replace the link by the file.</source>
        <translation>索引「%1」是指向資料夾外「%2」的連結，以唯讀方式顯示。若要能夠儲存，請以檔案取代該連結。</translation>
    </message>
    <message>
        <source>The index is open in another window; this window will not save it.</source>
        <translation>索引已在另一個視窗開啟；此視窗不會儲存它。</translation>
    </message>
    <message>
        <source>Marks restored from an earlier run: %1.</source>
        <translation>已從先前的執行還原標記：%1 處。</translation>
    </message>
    <message>
        <source>Marks from an earlier run that could not be applied: %1; they are kept in &quot;%2&quot;.</source>
        <translation>先前執行中無法套用的標記：%1 處；已保存在「%2」。</translation>
    </message>
    <message>
        <source>The index cannot be written; marks made in this window cannot be kept.</source>
        <translation>索引無法寫入；在此視窗中所做的標記將無法保存。</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; was changed by another program while it was open here, so it is left as it is; this window&apos;s outline, with its marks, is saved beside it as &quot;%2&quot;.</source>
        <translation>索引「%1」在此開啟期間已被其他程式變更，因此保持原狀；此視窗的目錄連同標記另存於其旁的「%2」。</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; could not be saved: %2. Of the marks it lacks, %3. Retry after freeing space, save a copy elsewhere, or discard?</source>
        <translation>索引「%1」無法儲存：%2。其所缺的標記中，%3。要在釋出空間後重試、另存副本，還是捨棄？</translation>
    </message>
    <message>
        <source>The index is saved, but &quot;%1&quot; is kept: it holds marks of an earlier run that could not be applied nor kept elsewhere.</source>
        <translation>索引已儲存，但保留「%1」：其中有先前執行中無法套用、也無法另存的標記。</translation>
    </message>
    <message>
        <source>The index was not saved; the outline with every mark is saved as &quot;%1&quot;.</source>
        <translation>索引未儲存；含所有標記的目錄已另存為「%1」。</translation>
    </message>
    <message>
        <source>The index was not saved; this session&apos;s marks are kept in &quot;%1&quot; for the next start.</source>
        <translation>索引未儲存；本次的標記保存在「%1」，供下次啟動使用。</translation>
    </message>
    <message>
        <source>The index was not saved; of the marks it lacks, %1.</source>
        <translation>索引未儲存；其所缺的標記中，%1。</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; is shown read-only: it is marked as UTF-8 but holds bytes that are not UTF-8, and saving it would lose them.</source>
        <translation>索引「%1」以唯讀方式顯示：它標示為 UTF-8，卻含有非 UTF-8 的位元組，儲存會使其遺失。</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; is shown read-only: its text is in an unknown code page (neither %2 nor CP950), and saving it would lose the characters that do not decode. To convert it, run: vorundel-index rewrite --from CODEPAGE &quot;%1&quot;, with CODEPAGE the code page it was written in (e.g. GBK).</source>
        <translation>索引「%1」以唯讀方式顯示：其文字的字碼頁不明（既非 %2 也非 CP950），儲存會使無法解碼的字元遺失。若要轉換，請執行：vorundel-index rewrite --from CODEPAGE &quot;%1&quot;，其中 CODEPAGE 為寫入時的字碼頁（例如 GBK）。</translation>
    </message>
</context>
<context>
    <name>ContentsPane</name>
    <message>
        <source>Title</source>
        <translation>標題</translation>
    </message>
    <message>
        <source>Filter the contents</source>
        <translation>篩選目錄</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>目錄</translation>
    </message>
</context>
<context>
    <name>DocumentCommand</name>
    <message>
        <source>The search service address &quot;%1&quot; (setting &quot;service&quot; in section &quot;taisho&quot; of the settings file) is not an http: or https: address; it is not opened.</source>
        <translation>檢索服務位址「%1」（設定檔 taisho 區段的 service 設定）不是 http: 或 https: 位址，因此不予開啟。</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Previous match (Shift+F3)</source>
        <translation>上一個符合項目（Shift+F3）</translation>
    </message>
    <message>
        <source>Next match (F3)</source>
        <translation>下一個符合項目（F3）</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>尋找：</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>沒有符合項目</translation>
    </message>
    <message>
        <source>Find in the page</source>
        <translation>頁內尋找</translation>
    </message>
</context>
<context>
    <name>HelpBrowser</name>
    <message>
        <source>Topic &quot;%1&quot; cannot be read: &quot;%2&quot; is damaged there.</source>
        <translation>無法讀取主題「%1」：「%2」在該處已損毀。</translation>
    </message>
    <message>
        <source>Topic &quot;%1&quot; is not in &quot;%2&quot;.</source>
        <translation>「%2」中沒有主題「%1」。</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Contents</source>
        <translation>目錄</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>索引</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Show or hide the contents</source>
        <translation>顯示或隱藏目錄</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>上一頁</translation>
    </message>
    <message>
        <source>Alt+Left</source>
        <translation>Alt+Left</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>下一頁</translation>
    </message>
    <message>
        <source>Alt+Right</source>
        <translation>Alt+Right</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>前一主題</translation>
    </message>
    <message>
        <source>The previous topic in the contents (Ctrl+Page Up)</source>
        <translation>目錄中的前一個主題（Ctrl+Page Up）</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>後一主題</translation>
    </message>
    <message>
        <source>The next topic in the contents (Ctrl+Page Down)</source>
        <translation>目錄中的後一個主題（Ctrl+Page Down）</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>首頁</translation>
    </message>
    <message>
        <source>The start topic (Alt+Home)</source>
        <translation>起始主題（Alt+Home）</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>列印</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>筆記</translation>
    </message>
    <message>
        <source>Show or hide the notes citing the canon page shown (Ctrl+Shift+N)</source>
        <translation>顯示或隱藏引用所示經文頁面的筆記（Ctrl+Shift+N）</translation>
    </message>
    <message>
        <source>Dark page</source>
        <translation>深色頁面</translation>
    </message>
    <message>
        <source>Start page</source>
        <translation>起始頁</translation>
    </message>
    <message>
        <source>The last topic read: %1</source>
        <translation>上次閱讀的主題：%1</translation>
    </message>
    <message>
        <source>Cannot open help file &quot;%1&quot;: vorundel-chm, which reads it, cannot be started.</source>
        <translation>無法開啟說明檔「%1」：無法啟動讀取它的 vorundel-chm。</translation>
    </message>
    <message>
        <source>Cannot open help file &quot;%1&quot;.</source>
        <translation>無法開啟說明檔「%1」。</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>主題</translation>
    </message>
</context>
<context>
    <name>IndexPane</name>
    <message>
        <source>Keyword</source>
        <translation>關鍵字</translation>
    </message>
    <message>
        <source>Filter the keywords</source>
        <translation>篩選索引詞</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>索引詞</translation>
    </message>
    <message>
        <source>Topics of the keyword</source>
        <translation>索引詞所在主題</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>無法寫入 %1</translation>
    </message>
</context>
<context>
    <name>LoadPlace</name>
    <message>
        <source>Outline partial (up to line %1), read-only</source>
        <translation>目錄不完整（到第 %1 行），唯讀</translation>
    </message>
    <message>
        <source>%1 (%2, line %3). The outline is shown up to line %4 and will not be saved.</source>
        <translation>%1（%2，第 %3 行）。目錄只顯示到第 %4 行，且不會儲存。</translation>
    </message>
</context>
<context>
    <name>MarksJournal</name>
    <message>
        <source>Cannot delete file &quot;%1&quot;.</source>
        <translation>無法刪除檔案「%1」。</translation>
    </message>
</context>
<context>
    <name>Outline</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>無法開啟檔案「%1」。%2</translation>
    </message>
    <message>
        <source>Invalid level (%1) for item &quot;%2&quot;</source>
        <translation>項目「%2」的層級（%1）無效</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>無法建立檔案「%1」。%2</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>Cannot load picture &quot;%1&quot;: %2</source>
        <translation>無法載入圖片「%1」：%2</translation>
    </message>
</context>
<context>
    <name>PictureLoader</name>
    <message>
        <source>Unknown picture file extension (.%1)</source>
        <translation>不明的圖片副檔名（.%1）</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Printing is not available: %1.</source>
        <translation>無法列印：%1。</translation>
    </message>
</context>
<context>
    <name>SaveFailureDialog</name>
    <message>
        <source>Retry</source>
        <translation>重試</translation>
    </message>
    <message>
        <source>Save a copy elsewhere…</source>
        <translation>另存副本…</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>捨棄</translation>
    </message>
    <message>
        <source>Save a copy of the index</source>
        <translation>另存索引副本</translation>
    </message>
    <message>
        <source>Index (*.txt);;All files (*)</source>
        <translation>索引 (*.txt);;所有檔案 (*)</translation>
    </message>
</context>
<context>
    <name>SearchPane</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Words to find in every topic</source>
        <translation>要在所有主題中尋找的字詞</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>The topics of this file cannot be read.</source>
        <translation>無法讀取此檔案的主題。</translation>
    </message>
    <message>
        <source>Search cancelled.</source>
        <translation>已取消搜尋。</translation>
    </message>
    <message>
        <source>Reading every topic…</source>
        <translation>正在讀取所有主題…</translation>
    </message>
    <message>
        <source>No topic holds these words.</source>
        <translation>沒有主題含有這些字詞。</translation>
    </message>
    <message>
        <source>Topics found</source>
        <translation>檢索到的主題</translation>
    </message>
    <message>
        <source>Words to find</source>
        <translation>檢索詞</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file &quot;%1&quot; is a link to &quot;%2&quot;, outside the collection folder; its settings are read but not saved. To allow saving them, replace the link by the file.</source>
        <translation>設定檔「%1」是指向資料夾外「%2」的連結；其設定會讀取但不會儲存。若要能夠儲存，請以檔案取代該連結。</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; is %2, not a regular file; it is not read, and the settings are not saved.</source>
        <translation>設定檔「%1」是%2，不是一般檔案；不予讀取，設定也不會儲存。</translation>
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
</TS>
