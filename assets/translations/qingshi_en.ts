<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>qingshi::ui::AboutBox</name>
    <message>
        <source>青石跳棋</source>
        <translation>Qingshi Checkers</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::Feedback</name>
    <message>
        <source>声音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>走子和终局时发出声音</source>
        <translation>Sounds for moves and at the end of a game</translation>
    </message>
    <message>
        <source>战绩(&amp;T)…</source>
        <translation>S&amp;tatistics...</translation>
    </message>
    <message>
        <source>与电脑对局的胜、负、和</source>
        <translation>Games won, lost and drawn against the computer</translation>
    </message>
    <message>
        <source>再来一局</source>
        <translation>Play Again</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::AnalysisView</name>
    <message>
        <source>分析 %v/%m</source>
        <translation>Analysis %v/%m</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消分析</source>
        <translation>Cancel the analysis</translation>
    </message>
    <message>
        <source>最佳 %1</source>
        <translation>best %1</translation>
    </message>
    <message>
        <source>这步有更好的走法：%1。可以悔棋再走。</source>
        <translation>There was a better move: %1. You may undo and play again.</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::GameTexts</name>
    <message>
        <source>红方</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>蓝方</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>绿方</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>橙方</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>紫方</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>黄方</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>红蓝队</source>
        <translation>Team Red-Blue</translation>
    </message>
    <message>
        <source>绿橙队</source>
        <translation>Team Green-Orange</translation>
    </message>
    <message>
        <source>%1走棋</source>
        <translation>%1 to move</translation>
    </message>
    <message>
        <source>%1胜</source>
        <translation>%1 wins</translation>
    </message>
    <message>
        <source>和棋</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>对局结束</source>
        <translation>Game over</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::HelpWindow</name>
    <message>
        <source>青石跳棋 帮助</source>
        <translation>Qingshi Checkers Help</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>不是文件</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>找不到帮助文件：%1</source>
        <translation>Help file not found: %1</translation>
    </message>
    <message>
        <source>无法读取帮助文件：%1 (%2)</source>
        <translation>Cannot read the help file: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::LanguageMenu</name>
    <message>
        <source>语言/Language(&amp;A)</source>
        <translation>&amp;Language/语言</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System Language</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::LevelMenu</name>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>难度(&amp;D)</source>
        <translation>&amp;Difficulty</translation>
    </message>
    <message>
        <source>自定义…</source>
        <translation>Custom...</translation>
    </message>
    <message>
        <source>入门</source>
        <translation>Novice</translation>
    </message>
    <message>
        <source>初级</source>
        <translation>Novice</translation>
    </message>
    <message>
        <source>中级</source>
        <translation>Intermediate</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>大师</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>新手</source>
        <translation>Beginner</translation>
    </message>
    <message>
        <source>自定义 (%1)…</source>
        <translation>Custom (%1)...</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::MainWindow</name>
    <message>
        <source>青石跳棋</source>
        <translation>Qingshi Checkers</translation>
    </message>
    <message>
        <source>时.速</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>最佳</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>设置已改存到 </source>
        <translation>Settings saved instead to </translation>
    </message>
    <message>
        <source>设置无法保存: </source>
        <translation>Settings could not be saved: </translation>
    </message>
    <message>
        <source>新游戏 (1v1)</source>
        <translation>New Game (1v1)</translation>
    </message>
    <message>
        <source>重新开始游戏</source>
        <translation>Start a new game</translation>
    </message>
    <message>
        <source>新游戏 (2v2)</source>
        <translation>New Game (2v2)</translation>
    </message>
    <message>
        <source>重新开始2v2游戏</source>
        <translation>Start a new 2v2 team game</translation>
    </message>
    <message>
        <source>电脑接管红方</source>
        <translation>Computer Plays Red</translation>
    </message>
    <message>
        <source>计算机执红方</source>
        <translation>The computer plays Red</translation>
    </message>
    <message>
        <source>电脑接管蓝方</source>
        <translation>Computer Plays Blue</translation>
    </message>
    <message>
        <source>计算机执蓝方</source>
        <translation>The computer plays Blue</translation>
    </message>
    <message>
        <source>电脑对弈</source>
        <translation>Computer Plays Both Sides</translation>
    </message>
    <message>
        <source>电脑执双方对弈</source>
        <translation>The computer plays both sides</translation>
    </message>
    <message>
        <source>停止思考立即出招</source>
        <translation>Stop Thinking and Move Now</translation>
    </message>
    <message>
        <source>电脑停止思考立即出招</source>
        <translation>The computer stops thinking and moves now</translation>
    </message>
    <message>
        <source>显示棋盘坐标</source>
        <translation>Show Cell Numbers</translation>
    </message>
    <message>
        <source>显示棋盘坐标位置</source>
        <translation>Show the number of every hole on the board</translation>
    </message>
    <message>
        <source>当前方Pass</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>当前方Pass一手</source>
        <translation>Pass This Turn</translation>
    </message>
    <message>
        <source>棋盘逆时针旋转</source>
        <translation>Rotate Board</translation>
    </message>
    <message>
        <source>棋盘逆时针旋转60度</source>
        <translation>Rotate the board 60° counterclockwise</translation>
    </message>
    <message>
        <source>电脑利用对手时间思考(&amp;B)</source>
        <translation>Think on &amp;Opponent&apos;s Time</translation>
    </message>
    <message>
        <source>启用对手时间思考功能</source>
        <translation>Let the computer think while you think</translation>
    </message>
    <message>
        <source>悔棋</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>悔棋：收回上一步</source>
        <translation>Undo: take back the last move</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>还原：重走收回的一步</source>
        <translation>Redo: play the taken-back move again</translation>
    </message>
    <message>
        <source>&amp;G游戏</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;O设置</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>设置电脑思考时间(&amp;L)</source>
        <translation>Computer &amp;Think Time...</translation>
    </message>
    <message>
        <source>使用传统的一子跳规则(&amp;O)</source>
        <translation>Traditional &amp;Near-Jump Rule</translation>
    </message>
    <message>
        <source>允许随意移动棋子(&amp;E)</source>
        <translation>Free Moving (&amp;Edit Mode)</translation>
    </message>
    <message>
        <source>&amp;V显示</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;H帮助</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>帮助(&amp;C)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>青石跳棋棋局 (*.qsg)</source>
        <translation>Qingshi Checkers games (*.qsg)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>打开棋局</source>
        <translation>Open Game...</translation>
    </message>
    <message>
        <source>打开保存的棋局</source>
        <translation>Open a saved game</translation>
    </message>
    <message>
        <source>保存棋局</source>
        <translation>Save Game...</translation>
    </message>
    <message>
        <source>把棋局保存到文件</source>
        <translation>Save the game to a file</translation>
    </message>
    <message>
        <source>复制局面</source>
        <translation>Copy Position</translation>
    </message>
    <message>
        <source>把当前局面复制为文字</source>
        <translation>Copy the position as text</translation>
    </message>
    <message>
        <source>粘贴局面</source>
        <translation>Paste Position</translation>
    </message>
    <message>
        <source>从复制的局面文字开始对局</source>
        <translation>Start a game from a copied position</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>电脑为你提示一步棋</source>
        <translation>The computer suggests a move for you</translation>
    </message>
    <message>
        <source>棋谱</source>
        <translation>Move List</translation>
    </message>
    <message>
        <source>在棋盘旁显示棋谱</source>
        <translation>Show the moves beside the board</translation>
    </message>
    <message>
        <source>走子动画</source>
        <translation>Animate Moves</translation>
    </message>
    <message>
        <source>棋子沿路径逐跳移动</source>
        <translation>Pieces move hop by hop along their path</translation>
    </message>
    <message>
        <source>保存棋局</source>
        <comment>dialog title</comment>
        <translation>Save Game</translation>
    </message>
    <message>
        <source>打开棋局</source>
        <comment>dialog title</comment>
        <translation>Open Game</translation>
    </message>
    <message>
        <source>无法保存棋局。
%1</source>
        <translation>Cannot save the game.
%1</translation>
    </message>
    <message>
        <source>无法打开棋局 %1。
%2</source>
        <translation>Cannot open the game %1.
%2</translation>
    </message>
    <message>
        <source>粘贴局面</source>
        <comment>dialog title</comment>
        <translation>Paste Position</translation>
    </message>
    <message>
        <source>无法从 %1 开始对局。
%2</source>
        <translation>Cannot start a game from %1.
%2</translation>
    </message>
    <message>
        <source>无法提示</source>
        <translation>No hint</translation>
    </message>
    <message>
        <source>新游戏(&amp;N)…</source>
        <translation>&amp;New Game...</translation>
    </message>
    <message>
        <source>选择模式和座位，开始新游戏</source>
        <translation>Choose the mode and the seats and start a new game</translation>
    </message>
    <message>
        <source>分析棋局</source>
        <translation>Analyse Game</translation>
    </message>
    <message>
        <source>电脑在后台给每一步打分，标出失误</source>
        <translation>The computer scores every move in the background and marks the mistakes</translation>
    </message>
    <message>
        <source>教练模式</source>
        <translation>Coach</translation>
    </message>
    <message>
        <source>电脑检查你的每一步，指出更好的走法</source>
        <translation>The computer checks each of your moves and shows a better one</translation>
    </message>
    <message>
        <source>停止电脑</source>
        <translation>Stop the Computers</translation>
    </message>
    <message>
        <source>电脑让出所有座位，由玩家走棋</source>
        <translation>People take every seat from the computer</translation>
    </message>
    <message>
        <source>回到开局</source>
        <translation>First Position</translation>
    </message>
    <message>
        <source>后退一手</source>
        <translation>Back One Move</translation>
    </message>
    <message>
        <source>前进一手</source>
        <translation>Forward One Move</translation>
    </message>
    <message>
        <source>到最后一手</source>
        <translation>Last Position</translation>
    </message>
    <message>
        <source>第 %1 手 / 共 %2 手</source>
        <translation>Move %1 of %2</translation>
    </message>
    <message>
        <source>这局棋还没有下完。要先保存吗？</source>
        <translation>This game is not finished. Save it first?</translation>
    </message>
    <message>
        <source>玩家</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>电脑 (%1)</source>
        <translation>Computer (%1)</translation>
    </message>
    <message>
        <source>棋局无法保存以便下次继续: %1</source>
        <translation>The game could not be kept for the next start: %1</translation>
    </message>
    <message>
        <source>上次的棋局无法继续(文件已损坏)，已开始新游戏。</source>
        <translation>The last game could not be resumed (its file is damaged); a new game has started.</translation>
    </message>
    <message>
        <source>%1还有棋可走。确定放弃这一步吗？</source>
        <translation>%1 can still move. Pass anyway?</translation>
    </message>
    <message>
        <source>摆好了。轮到哪一方走棋？</source>
        <translation>Whose turn is it in this position?</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::MoveListPanel</name>
    <message>
        <source>开局</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::NewGameDialog</name>
    <message>
        <source>新游戏</source>
        <translation>New Game</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>玩家</source>
        <translation>Person</translation>
    </message>
    <message>
        <source>电脑 · %1</source>
        <translation>Computer · %1</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::RecordCommands</name>
    <message>
        <source>局面是 121 个数字（0 表示空位，其他数字是各方的棋子），后面是走棋一方的编号，或者 start、start4。请用“复制局面”复制一个局面再粘贴。</source>
        <translation>A position is 121 digits (0 for an empty hole, the others for the players&apos; pieces) followed by the number of the side to move, or start or start4; copy one with Copy Position and paste it.</translation>
    </message>
    <message>
        <source>局面上没有棋子。</source>
        <translation>The position has no pieces.</translation>
    </message>
    <message>
        <source>玩家 %1 有 %2 枚棋子，每一方应有 10 枚。</source>
        <translation>Player %1 has %2 pieces; each side needs 10.</translation>
    </message>
    <message>
        <source>局面上没有玩家 %1 的棋子，不能由它走棋。</source>
        <translation>Player %1 has no pieces in the position, so it cannot be the side to move.</translation>
    </message>
    <message>
        <source>局面上的几方凑不成一种对局（1v1、2v2……）。</source>
        <translation>The sides in the position make no game mode (1v1, 2v2, ...).</translation>
    </message>
    <message>
        <source>第 %1 个字符 %2 不是棋子的数字。</source>
        <translation>Character %1, %2, is not a digit of a piece.</translation>
    </message>
    <message>
        <source>最后的 %1 不是走棋一方的编号。</source>
        <translation>The %1 at the end is not the number of a side to move.</translation>
    </message>
    <message>
        <source>剪贴板里没有文字。</source>
        <translation>The clipboard holds no text.</translation>
    </message>
    <message>
        <source>这段文字不是局面。</source>
        <translation>This text is not a position.</translation>
    </message>
    <message>
        <source>请检查棋谱文件。</source>
        <translation> Check the record file.</translation>
    </message>
    <message>
        <source>无法读取这个文件（%1）。请检查文件名，以及它是否是一个可读的文件。</source>
        <translation>The file cannot be read (%1). Check its name and that it is a file you may read.</translation>
    </message>
    <message>
        <source>文件大于 %1 MiB，不是棋谱文件。请选择 .qsg 棋谱文件。</source>
        <translation>The file is larger than %1 MiB, so it is not a game record. Choose a .qsg game record.</translation>
    </message>
    <message>
        <source>文件不是 UTF-8 文字，不是棋谱文件。请选择 .qsg 棋谱文件，或在文本编辑器里把它另存为 UTF-8。</source>
        <translation>The file is not UTF-8 text, so it is not a game record. Choose a .qsg game record, or save it as UTF-8 in a text editor.</translation>
    </message>
    <message>
        <source>注释的大括号 { } 没有配对。</source>
        <translation>The braces { } of a comment do not pair up.</translation>
    </message>
    <message>
        <source>标签行应写成 [名称 &quot;值&quot;]，每个一行，写在着法前面。</source>
        <translation>A tag line is written [Name &quot;value&quot;], one to a line, before the moves.</translation>
    </message>
    <message>
        <source>标签 %1 是未知的、重复的，或者它的值不对。</source>
        <translation>The tag %1 is unknown, given twice, or has a value it cannot have.</translation>
    </message>
    <message>
        <source>Position 标签不是可以对弈的局面。</source>
        <translation>The Position tag is not a position that can be played.</translation>
    </message>
    <message>
        <source>标签 %1 与棋局不符。</source>
        <translation>The tag %1 does not fit the game.</translation>
    </message>
    <message>
        <source>回合编号 %1 不对或位置不对。</source>
        <translation>The move number %1 is wrong or out of place.</translation>
    </message>
    <message>
        <source>记号 %1 是未知的，或者没有紧跟在一步着法后面。</source>
        <translation>The mark %1 is unknown or does not follow a move.</translation>
    </message>
    <message>
        <source>棋谱超过 %1 步，无法打开。</source>
        <translation>The record has more than %1 moves and cannot be opened.</translation>
    </message>
    <message>
        <source>第 %1 手 %2 不是着法的写法（例如 116-103-90 或 pass）。</source>
        <translation>move %1 %2 is not written as a move (such as 116-103-90 or pass).</translation>
    </message>
    <message>
        <source>第 %1 手 %2 不是合法的走法。</source>
        <translation>move %1 %2 is not a legal move.</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::StatisticsDialog</name>
    <message>
        <source>两人对战 (1v1)</source>
        <translation>Two players (1v1)</translation>
    </message>
    <message>
        <source>四人组队 (2v2)</source>
        <translation>Teams of two (2v2)</translation>
    </message>
    <message>
        <source>三人 (3p)</source>
        <translation>Three players (3p)</translation>
    </message>
    <message>
        <source>四人 (4p)</source>
        <translation>Four players (4p)</translation>
    </message>
    <message>
        <source>六人 (6p)</source>
        <translation>Six players (6p)</translation>
    </message>
    <message>
        <source>新手</source>
        <translation>Beginner</translation>
    </message>
    <message>
        <source>入门</source>
        <translation>Novice</translation>
    </message>
    <message>
        <source>初级</source>
        <translation>Junior</translation>
    </message>
    <message>
        <source>中级</source>
        <translation>Intermediate</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>大师</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>战绩</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>还没有下完的对局。下完一局后，这里按模式和难度列出胜、负、和的局数。</source>
        <translation>No finished games yet. Once a game ends, its result is counted here by mode and level.</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>难度</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>局数</source>
        <translation>Played</translation>
    </message>
    <message>
        <source>胜</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>负</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>和</source>
        <translation>Drawn</translation>
    </message>
    <message>
        <source>胜率</source>
        <translation>Won %</translation>
    </message>
    <message>
        <source>清除战绩…</source>
        <translation>Reset Statistics…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>合计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>清除战绩</source>
        <translation>Reset Statistics</translation>
    </message>
    <message>
        <source>清除所有模式和难度的战绩吗？清除后不能恢复。</source>
        <translation>Reset the statistics of every mode and level? This cannot be undone.</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>战绩已清除，但无法写入 %1：%2</source>
        <translation>The statistics were reset, but %1 could not be written: %2</translation>
    </message>
</context>
<context>
    <name>qingshi::ui::ThinkTimeBox</name>
    <message>
        <source>%1 到 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>请输入思考时间：%1 之间的整数(毫秒)。</source>
        <translation>Enter a think time: a whole number of milliseconds from %1.</translation>
    </message>
    <message>
        <source>%1 不是整数：请输入 %2 之间的整数(毫秒)。</source>
        <translation>%1 is not a whole number: enter a whole number of milliseconds from %2.</translation>
    </message>
    <message>
        <source>%1 超出范围：思考时间须为 %2 毫秒(一小时)。</source>
        <translation>%1 is out of range: the think time must be %2 milliseconds (one hour).</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Think Time</translation>
    </message>
    <message>
        <source>请输入电脑的思考时间(单位:毫秒)，
思考时间越长电脑水平越高。</source>
        <translation>Enter the computer&apos;s think time in milliseconds.
The longer it thinks, the stronger it plays.</translation>
    </message>
</context>
</TS>
