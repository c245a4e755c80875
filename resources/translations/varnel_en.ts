<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Varnel</name>
    <message>
        <source>增加</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>减少</source>
        <translation>Decrease</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Buffer1 数据列表</source>
        <translation>Buffer1 item list</translation>
    </message>
    <message>
        <source>Buffer2 数据列表</source>
        <translation>Buffer2 item list</translation>
    </message>
    <message>
        <source>Buffer3 数据列表</source>
        <translation>Buffer3 item list</translation>
    </message>
    <message>
        <source>Buffer4 数据列表</source>
        <translation>Buffer4 item list</translation>
    </message>
    <message>
        <source>Buffer1 填充程度</source>
        <translation>Buffer1 fill level</translation>
    </message>
    <message>
        <source>Buffer2 填充程度</source>
        <translation>Buffer2 fill level</translation>
    </message>
    <message>
        <source>Buffer3 填充程度</source>
        <translation>Buffer3 fill level</translation>
    </message>
    <message>
        <source>Buffer4 填充程度</source>
        <translation>Buffer4 fill level</translation>
    </message>
    <message>
        <source>Put 线程数</source>
        <translation>Put threads</translation>
    </message>
    <message>
        <source>Move1 线程数</source>
        <translation>Move1 threads</translation>
    </message>
    <message>
        <source>Move2 线程数</source>
        <translation>Move2 threads</translation>
    </message>
    <message>
        <source>Move3 线程数</source>
        <translation>Move3 threads</translation>
    </message>
    <message>
        <source>Move4 线程数</source>
        <translation>Move4 threads</translation>
    </message>
    <message>
        <source>Get 线程数</source>
        <translation>Get threads</translation>
    </message>
    <message>
        <source>Put 线程数调节</source>
        <translation>Put threads, step</translation>
    </message>
    <message>
        <source>Move1 线程数调节</source>
        <translation>Move1 threads, step</translation>
    </message>
    <message>
        <source>Move2 线程数调节</source>
        <translation>Move2 threads, step</translation>
    </message>
    <message>
        <source>Move3 线程数调节</source>
        <translation>Move3 threads, step</translation>
    </message>
    <message>
        <source>Move4 线程数调节</source>
        <translation>Move4 threads, step</translation>
    </message>
    <message>
        <source>Get 线程数调节</source>
        <translation>Get threads, step</translation>
    </message>
    <message>
        <source>Put 暂停</source>
        <translation>Put pause</translation>
    </message>
    <message>
        <source>Move1 暂停</source>
        <translation>Move1 pause</translation>
    </message>
    <message>
        <source>Move2 暂停</source>
        <translation>Move2 pause</translation>
    </message>
    <message>
        <source>Move3 暂停</source>
        <translation>Move3 pause</translation>
    </message>
    <message>
        <source>Move4 暂停</source>
        <translation>Move4 pause</translation>
    </message>
    <message>
        <source>Get 暂停</source>
        <translation>Get pause</translation>
    </message>
    <message>
        <source>Buffer1 容量</source>
        <translation>Buffer1 capacity</translation>
    </message>
    <message>
        <source>Buffer2 容量</source>
        <translation>Buffer2 capacity</translation>
    </message>
    <message>
        <source>Buffer3 容量</source>
        <translation>Buffer3 capacity</translation>
    </message>
    <message>
        <source>Buffer4 容量</source>
        <translation>Buffer4 capacity</translation>
    </message>
    <message>
        <source>Buffer1 容量调节</source>
        <translation>Buffer1 capacity, step</translation>
    </message>
    <message>
        <source>Buffer2 容量调节</source>
        <translation>Buffer2 capacity, step</translation>
    </message>
    <message>
        <source>Buffer3 容量调节</source>
        <translation>Buffer3 capacity, step</translation>
    </message>
    <message>
        <source>Buffer4 容量调节</source>
        <translation>Buffer4 capacity, step</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>数据显示</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Buffer1数据个数：</source>
        <translation>Buffer1 items: </translation>
    </message>
    <message>
        <source>Buffer2数据个数：</source>
        <translation>Buffer2 items: </translation>
    </message>
    <message>
        <source>Buffer3数据个数：</source>
        <translation>Buffer3 items: </translation>
    </message>
    <message>
        <source>Buffer4数据个数：</source>
        <translation>Buffer4 items: </translation>
    </message>
    <message>
        <source>Buffer1空闲个数：</source>
        <translation>Buffer1 free: </translation>
    </message>
    <message>
        <source>Buffer2空闲个数：</source>
        <translation>Buffer2 free: </translation>
    </message>
    <message>
        <source>Buffer3空闲个数：</source>
        <translation>Buffer3 free: </translation>
    </message>
    <message>
        <source>Buffer4空闲个数：</source>
        <translation>Buffer4 free: </translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>总线程个数：</source>
        <translation>Threads: </translation>
    </message>
    <message>
        <source>等待/阻塞线程个数：</source>
        <translation>Waiting/blocked: </translation>
    </message>
    <message>
        <source>运行线程个数：</source>
        <translation>Running: </translation>
    </message>
    <message>
        <source>已放入数据个数</source>
        <translation>Put in</translation>
    </message>
    <message>
        <source>已放入数据个数：</source>
        <translation>Put in: </translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Varnel，1.0 版</source>
        <translation>Varnel, version 1.0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关于 Varnel</source>
        <translation>About Varnel</translation>
    </message>
    <message>
        <source>随机字符</source>
        <translation>Random text</translation>
    </message>
    <message>
        <source>指定文件</source>
        <translation>From a file</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>速度设置</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>容量设置</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>毫秒/次</source>
        <translation>ms/move</translation>
    </message>
    <message>
        <source>数据统计</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>参数统计</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>总时长</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>生产总量</source>
        <translation>Produced</translation>
    </message>
    <message>
        <source>消费总量</source>
        <translation>Consumed</translation>
    </message>
    <message>
        <source>Buffer1容量/剩余数据</source>
        <translation>Buffer1 size/left</translation>
    </message>
    <message>
        <source>Buffer2容量/剩余数据</source>
        <translation>Buffer2 size/left</translation>
    </message>
    <message>
        <source>Buffer3容量/剩余数据</source>
        <translation>Buffer3 size/left</translation>
    </message>
    <message>
        <source>Buffer4容量/剩余数据</source>
        <translation>Buffer4 size/left</translation>
    </message>
    <message>
        <source>Put线程数/速度</source>
        <translation>Put threads/speed</translation>
    </message>
    <message>
        <source>Move1线程数/速度</source>
        <translation>Move1 threads/speed</translation>
    </message>
    <message>
        <source>Get线程数/速度</source>
        <translation>Get threads/speed</translation>
    </message>
    <message>
        <source>Move3线程数/速度</source>
        <translation>Move3 threads/speed</translation>
    </message>
    <message>
        <source>Move4线程数/速度</source>
        <translation>Move4 threads/speed</translation>
    </message>
    <message>
        <source>Move2线程数/速度</source>
        <translation>Move2 threads/speed</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>选择方式</source>
        <translation>Input source</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>这是一个管道（FIFO）</source>
        <translation>it is a pipe (FIFO)</translation>
    </message>
    <message>
        <source>这是一个设备</source>
        <translation>it is a device</translation>
    </message>
    <message>
        <source>这是一个套接字</source>
        <translation>it is a socket</translation>
    </message>
    <message>
        <source>这不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>没有读取它的权限</source>
        <translation>there is no permission to read it</translation>
    </message>
    <message>
        <source>无法打开（错误 %1）</source>
        <translation>it cannot be opened (error %1)</translation>
    </message>
    <message>
        <source>请指定一个文本文件作为输入。</source>
        <translation>Please choose a text file as the input.</translation>
    </message>
    <message>
        <source>无法读取文件“%1”：%2。
请选择一个可以读取的普通文本文件。</source>
        <translation>Cannot read the file “%1”: %2.
Please choose a readable regular text file.</translation>
    </message>
    <message>
        <source>         您必须选择一个作为输入接口！</source>
        <translation>You must choose one of the two as the input!</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>无法创建线程，运行未能开始。</source>
        <translation>Threads could not be created; the run did not start.</translation>
    </message>
    <message>
        <source>保存数据到txt文件？</source>
        <translation>Save the data to a txt file?</translation>
    </message>
    <message>
        <source>结果文件(*.txt)</source>
        <translation>Result files (*.txt)</translation>
    </message>
    <message>
        <source>%1线程数</source>
        <translation>%1 threads</translation>
    </message>
    <message>
        <source>%1容量</source>
        <translation>%1 capacity</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>%1必须是 %2 到 %3 之间的整数。</source>
        <translation>%1 must be an integer from %2 to %3.</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>线程</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>缓冲区</source>
        <translation>Buffers</translation>
    </message>
    <message>
        <source>时间线</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>数据项</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>运行方式</source>
        <translation>Run mode</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waits for</translation>
    </message>
    <message>
        <source>持有</source>
        <translation>Holds</translation>
    </message>
    <message>
        <source>持续</source>
        <translation>For</translation>
    </message>
    <message>
        <source>已传送</source>
        <translation>Moved</translation>
    </message>
    <message>
        <source>空位</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>锁的持有者</source>
        <translation>Lock holder</translation>
    </message>
    <message>
        <source>等待空位</source>
        <translation>Waiting for a place</translation>
    </message>
    <message>
        <source>等待数据</source>
        <translation>Waiting for an item</translation>
    </message>
    <message>
        <source>等待锁</source>
        <translation>Waiting for the lock</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>经过</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>在缓冲区中等待</source>
        <translation>Waited in buffer</translation>
    </message>
    <message>
        <source>阶段</source>
        <translation>Stage</translation>
    </message>
    <message>
        <source>线程数</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>每秒数据项</source>
        <translation>Items/s</translation>
    </message>
    <message>
        <source>信号量平均等待</source>
        <translation>Mean semaphore wait</translation>
    </message>
    <message>
        <source>信号量等待 P95</source>
        <translation>Semaphore wait P95</translation>
    </message>
    <message>
        <source>锁平均等待</source>
        <translation>Mean lock wait</translation>
    </message>
    <message>
        <source>锁等待 P95</source>
        <translation>Lock wait P95</translation>
    </message>
    <message>
        <source>平均数据个数</source>
        <translation>Mean items</translation>
    </message>
    <message>
        <source>容量</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>线程观察</source>
        <translation>Thread inspector</translation>
    </message>
    <message>
        <source>协议已修改</source>
        <translation>Protocol changed</translation>
    </message>
    <message>
        <source>运行文件 (*.varnel-run.json)</source>
        <translation>Run files (*.varnel-run.json)</translation>
    </message>
    <message>
        <source>%1：%2
%3 秒起，持续 %4</source>
        <translation>%1: %2
from %3 s, for %4</translation>
    </message>
    <message>
        <source>无法导出跟踪文件“%1”：%2</source>
        <translation>Cannot export the trace file “%1”: %2</translation>
    </message>
    <message>
        <source> 不是整数</source>
        <translation> is not an integer</translation>
    </message>
    <message>
        <source> 不是可用的整数</source>
        <translation> is not a usable integer</translation>
    </message>
    <message>
        <source> 超出范围</source>
        <translation> is out of range</translation>
    </message>
    <message>
        <source> 应是 %1 个整数</source>
        <translation> should be %1 integers</translation>
    </message>
    <message>
        <source>这不是 Varnel 的运行文件（不是有效的 JSON 对象）</source>
        <translation>this is not a Varnel run file (not a valid JSON object)</translation>
    </message>
    <message>
        <source>这不是 Varnel 的运行文件</source>
        <translation>this is not a Varnel run file</translation>
    </message>
    <message>
        <source>运行正在进行：先结束它，再载入运行文件</source>
        <translation>a run is in progress: end it before loading a run file</translation>
    </message>
    <message>
        <source>缺少“%1”</source>
        <translation>“%1” is missing</translation>
    </message>
    <message>
        <source>“config” 应是对象</source>
        <translation>“config” should be an object</translation>
    </message>
    <message>
        <source>“inputBytes” 应是 Base64 文本</source>
        <translation>“inputBytes” should be Base64 text</translation>
    </message>
    <message>
        <source>“protocol” 应是对象</source>
        <translation>“protocol” should be an object</translation>
    </message>
    <message>
        <source>“initial” 应是对象</source>
        <translation>“initial” should be an object</translation>
    </message>
    <message>
        <source>协议里的阶段“%1”未知</source>
        <translation>the protocol names an unknown stage “%1”</translation>
    </message>
    <message>
        <source>“%1”的协议应是操作的列表</source>
        <translation>the protocol of “%1” should be a list of operations</translation>
    </message>
    <message>
        <source>初值里的信号量“%1”未知</source>
        <translation>the initial values name an unknown semaphore “%1”</translation>
    </message>
    <message>
        <source>文件格式版本 %1 无法读取（本程序读取版本 %2）</source>
        <translation>file format version %1 cannot be read (this program reads version %2)</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>输入文件的内容无法读取</source>
        <translation>the content of the input file cannot be read</translation>
    </message>
    <message>
        <source>输入方式未知</source>
        <translation>the input source is unknown</translation>
    </message>
    <message>
        <source>缺少命令列表</source>
        <translation>the list of commands is missing</translation>
    </message>
    <message>
        <source>命令的步数</source>
        <translation>a command&apos;s step</translation>
    </message>
    <message>
        <source>命令的步数不是可用的整数</source>
        <translation>a command&apos;s step is not a usable integer</translation>
    </message>
    <message>
        <source>命令未知</source>
        <translation>unknown command</translation>
    </message>
    <message>
        <source>命令的时间</source>
        <translation>a command&apos;s time</translation>
    </message>
    <message>
        <source>无法载入运行文件“%1”：%2。</source>
        <translation>Cannot load the run file “%1”: %2.</translation>
    </message>
    <message>
        <source>无法保存运行文件“%1”：%2</source>
        <translation>Cannot save the run file “%1”: %2</translation>
    </message>
    <message>
        <source>这不是一个可以读取的普通文件</source>
        <translation>this is not a readable regular file</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>已放入的数据个数：</source>
        <translation>Put in: </translation>
    </message>
    <message>
        <source>已放入的数据:</source>
        <translation>Put in: </translation>
    </message>
    <message>
        <source>等待/阻塞线程数：</source>
        <translation>Waiting/blocked: </translation>
    </message>
    <message>
        <source>等待/阻塞线程数:</source>
        <translation>Waiting/blocked: </translation>
    </message>
    <message>
        <source>运行线程数：</source>
        <translation>Running: </translation>
    </message>
    <message>
        <source>运行线程数:</source>
        <translation>Running: </translation>
    </message>
    <message>
        <source>导出跟踪…</source>
        <translation>Export trace…</translation>
    </message>
    <message>
        <source>缩放：</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>缓冲区中的数据项：</source>
        <translation>Items in the buffers:</translation>
    </message>
    <message>
        <source>数据项编号：</source>
        <translation>Item number:</translation>
    </message>
    <message>
        <source>下一次运行</source>
        <translation>Next run</translation>
    </message>
    <message>
        <source>真实线程</source>
        <translation>Real threads</translation>
    </message>
    <message>
        <source>模拟时钟</source>
        <translation>Simulated clock</translation>
    </message>
    <message>
        <source>单步</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>快进到…</source>
        <translation>Fast-forward to…</translation>
    </message>
    <message>
        <source>重放到…</source>
        <translation>Replay to…</translation>
    </message>
    <message>
        <source>保存运行…</source>
        <translation>Save run…</translation>
    </message>
    <message>
        <source>载入运行…</source>
        <translation>Load run…</translation>
    </message>
    <message>
        <source>速度：</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>时间：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>关于 Varnel(&amp;A)...</source>
        <translation>&amp;About Varnel...</translation>
    </message>
    <message>
        <source>线程观察(&amp;I)...</source>
        <translation>Thread &amp;inspector...</translation>
    </message>
    <message>
        <source>显示比例</source>
        <translation>Display scale</translation>
    </message>
    <message>
        <source>线程</source>
        <comment>one thread</comment>
        <translation>Thread</translation>
    </message>
    <message>
        <source>开始(&amp;S)</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>暂停(&amp;P)</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>继续(&amp;C)</source>
        <translation>&amp;Continue</translation>
    </message>
    <message>
        <source>结束(&amp;E)</source>
        <translation>&amp;End</translation>
    </message>
    <message>
        <source>复位(&amp;R)</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>参数设置(&amp;T)...</source>
        <translation>Parame&amp;ter settings...</translation>
    </message>
    <message>
        <source>运行(&amp;R)</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>模拟(&amp;M)</source>
        <translation>&amp;Simulation</translation>
    </message>
    <message>
        <source>下一个状态变化</source>
        <translation>Next state change</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>How to use</translation>
    </message>
</context>
<context>
    <name>varnel::ui::HelpWindow</name>
    <message>
        <source>使用说明</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>&lt;h3&gt;主窗口&lt;/h3&gt;&lt;p&gt;四个列表是四个缓冲区 Buffer1 到 Buffer4 的数据，旁边是各自的数据个数、空闲个数、已放入的数据和填充程度；下面是线程总数、运行和等待的线程数。“开始”先问数据来自随机字符还是文本文件，再问参数；“暂停”“继续”“结束”“复位”控制运行，“结束”显示结果，可保存为报告。这些命令也在菜单“运行”中。&lt;/p&gt;&lt;h3&gt;线程观察（Ctrl+I）&lt;/h3&gt;&lt;p&gt;在菜单“查看”中打开。“线程”页列出每个线程在做什么、等待什么、持有什么；“缓冲区”页列出信号量和锁；“时间线”页画出每个线程的状态随时间的变化；“数据项”页给出一个数据项经过的路径（在主窗口的列表中点一项即可跳到它）；“统计”页给出吞吐量和等待时间。窗口上方一行说明运行为何停住。“导出跟踪…”把记录保存为可在跟踪查看器中打开的文件。&lt;/p&gt;&lt;h3&gt;模拟时钟&lt;/h3&gt;&lt;p&gt;在菜单“模拟”或线程观察的“运行方式”页中，运行之间可以选择真实线程或模拟时钟。模拟时钟上可以调速度、暂停时钟、单步（F10）、一直走到任一线程的状态改变（Shift+F10），或快进到某个时刻。&lt;/p&gt;&lt;h3&gt;运行文件&lt;/h3&gt;&lt;p&gt;模拟时钟上的运行会被记录：“保存运行…”把配置、输入和命令的时刻写入文件，“载入运行…”读回并停在运行的开始，“重放到…”从头重放到某个时刻，每次都得到同样的事件。&lt;/p&gt;&lt;h3&gt;显示比例与语言&lt;/h3&gt;&lt;p&gt;菜单“查看”中的“显示比例”（Ctrl+= / Ctrl+- / Ctrl+0）和“语言 / Language”会立即作用于所有窗口，并在下次启动时保留。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Main window&lt;/h3&gt;&lt;p&gt;The four lists are the items of the four buffers Buffer1 to Buffer4; beside each are its item count, free places, items placed so far and fill level; below them the numbers of threads in total, running and waiting. “Start” first asks whether the items are random characters or the lines of a text file, then for the parameters; “Pause”, “Continue”, “End” and “Reset” control the run; “End” shows the results, which can be saved as a report. These commands are also in the “Run” menu.&lt;/p&gt;&lt;h3&gt;Inspector (Ctrl+I)&lt;/h3&gt;&lt;p&gt;Opened from the “View” menu. The Threads page lists what each thread does, waits for and holds; the Buffers page lists the semaphores and locks; the Timeline page draws each thread&apos;s state over time; the Items page shows the path of one item (click an entry in a list of the main window to jump to it); the Statistics page gives throughput and waiting times. The line at the top says why a run stands still. “Export trace…” saves the record as a file a trace viewer opens.&lt;/p&gt;&lt;h3&gt;Simulated clock&lt;/h3&gt;&lt;p&gt;In the “Simulation” menu or on the inspector&apos;s run-mode page you choose, between runs, real threads or the simulated clock. On the simulated clock you can set the speed, stop the clock, take a single step (F10), go on until any thread&apos;s state changes (Shift+F10), or fast-forward to a moment.&lt;/p&gt;&lt;h3&gt;Run files&lt;/h3&gt;&lt;p&gt;A run on the simulated clock is recorded: “Save run…” writes its configuration, input and the moments of its commands to a file, “Load run…” reads one back and stands at the start of the run, “Replay to…” plays the run again from its start to a moment, with the same events every time.&lt;/p&gt;&lt;h3&gt;Display scale and language&lt;/h3&gt;&lt;p&gt;“Display scale” (Ctrl+= / Ctrl+- / Ctrl+0) and “语言 / Language” in the “View” menu take effect in every window at once and are kept for the next start.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>varnel::ui::InspectorWindow</name>
    <message>
        <source>重复 %1 个，丢失 %2 个</source>
        <translation>%1 duplicated, %2 lost</translation>
    </message>
    <message>
        <source>%1 的数据个数 %2 与列表的 %3 项不符</source>
        <translation>the count of %1 says %2 but its list holds %3</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>导出跟踪</source>
        <translation>Export trace</translation>
    </message>
    <message>
        <source>跟踪文件 (*.json)</source>
        <translation>Trace files (*.json)</translation>
    </message>
    <message>
        <source>跟踪已导出到“%1”。</source>
        <translation>Trace exported to “%1”.</translation>
    </message>
</context>
<context>
    <name>varnel::ui::ItemStepTableModel</name>
    <message>
        <source>生成</source>
        <translation>made</translation>
    </message>
    <message>
        <source>放入 %1</source>
        <translation>into %1</translation>
    </message>
    <message>
        <source>从 %1 取走</source>
        <translation>taken from %1</translation>
    </message>
    <message>
        <source>从 %1 取出</source>
        <translation>out of %1</translation>
    </message>
</context>
<context>
    <name>varnel::ui::ItemsPage</name>
    <message>
        <source>（未选择）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>选择一个数据项，查看它的经历。</source>
        <translation>Choose an item to see its way through the buffers.</translation>
    </message>
    <message>
        <source>没有数据项 #%1 的记录。</source>
        <translation>No record of item #%1.</translation>
    </message>
    <message>
        <source>数据项 #%1：%2</source>
        <translation>Item #%1: %2</translation>
    </message>
    <message>
        <source>已被 Get 取走</source>
        <translation>taken by Get</translation>
    </message>
    <message>
        <source>仍在缓冲区中</source>
        <translation>still in a buffer</translation>
    </message>
</context>
<context>
    <name>varnel::ui::SimulationControl</name>
    <message>
        <source>调度的 %1 步已走完：时钟停在它找到的状态。</source>
        <translation>The %1 moves of the schedule are done: the clock stands in the state it found.</translation>
    </message>
    <message>
        <source>“%1”的运行未能开始。</source>
        <translation>The run of “%1” could not start.</translation>
    </message>
    <message>
        <source>没有线程可以继续：这一步什么也不会发生。</source>
        <translation>No thread can go on: this step does nothing.</translation>
    </message>
    <message>
        <source>时钟前进到 %1 秒</source>
        <translation>the clock moves on to %1 s</translation>
    </message>
    <message>
        <source>窗口执行了一次更新请求</source>
        <translation>the window carried out an update request</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>没有可以保存的模拟运行。</source>
        <translation>There is no simulated run to save.</translation>
    </message>
    <message>
        <source>无法载入运行文件“%1”：运行未能开始。</source>
        <translation>Cannot load the run file “%1”: the run did not start.</translation>
    </message>
    <message>
        <source>没有进行中的运行：先按“开始”。</source>
        <translation>No run in progress: press “Start” first.</translation>
    </message>
    <message>
        <source>%1 秒已经过去：模拟时钟已在 %2 秒。</source>
        <translation>%1 s has passed already: the simulated clock is at %2 s.</translation>
    </message>
    <message>
        <source>快进到 %1 秒……</source>
        <translation>Fast-forwarding to %1 s…</translation>
    </message>
    <message>
        <source>已快进到 %1 秒。</source>
        <translation>Fast-forwarded to %1 s.</translation>
    </message>
    <message>
        <source>已重放到 %1 秒。</source>
        <translation>Replayed to %1 s.</translation>
    </message>
    <message>
        <source>运行已保存到“%1”。</source>
        <translation>Run saved to “%1”.</translation>
    </message>
    <message>
        <source>已载入“%1”，停在运行的开始。</source>
        <translation>Loaded “%1”; it stands at the start of the run.</translation>
    </message>
    <message>
        <source>%1 步内没有线程改变状态。</source>
        <translation>No thread changed its state within %1 steps.</translation>
    </message>
</context>
<context>
    <name>varnel::ui::SimulationPanel</name>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>运行结束后才能更换运行方式</source>
        <translation>The run mode can change only after the run has ended</translation>
    </message>
    <message>
        <source>暂停时钟</source>
        <translation>Pause clock</translation>
    </message>
    <message>
        <source>继续时钟</source>
        <translation>Continue clock</translation>
    </message>
    <message>
        <source>模拟时钟：%1 秒，第 %2 步%3</source>
        <translation>Simulated clock: %1 s, step %2%3</translation>
    </message>
    <message>
        <source>（快进中）</source>
        <translation> (fast-forwarding)</translation>
    </message>
    <message>
        <source>运行在真实线程上。</source>
        <translation>Running on real threads.</translation>
    </message>
    <message>
        <source>保存运行</source>
        <translation>Save run</translation>
    </message>
    <message>
        <source>载入运行</source>
        <translation>Load run</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TimelinePage</name>
    <message>
        <source>缩放（也可按住 Ctrl 滚动鼠标滚轮）</source>
        <translation>Zoom (or hold Ctrl and turn the mouse wheel)</translation>
    </message>
    <message>
        <source>只保留最近的记录：%1 之前的记录已丢弃。</source>
        <translation>Only the latest records are kept: those before %1 were dropped.</translation>
    </message>
    <message>
        <source>有 %1 条记录来不及读取，已丢失。</source>
        <translation>%1 records could not be read in time and were lost.</translation>
    </message>
</context>
<context>
    <name>varnel::ui::CheckPanel</name>
    <message>
        <source>运行中不能检查：请先结束运行。</source>
        <translation>No check while a run is on: end the run first.</translation>
    </message>
    <message>
        <source>已随机尝试 %1 个调度，%2 秒</source>
        <translation>%1 random schedules tried, %2 s</translation>
    </message>
    <message>
        <source>已检查 %1 个状态，%2 秒</source>
        <translation>%1 states checked, %2 s</translation>
    </message>
    <message>
        <source>找到的调度</source>
        <translation>the schedule found</translation>
    </message>
    <message>
        <source>检查所有调度</source>
        <translation>Check every schedule</translation>
    </message>
    <message>
        <source>停止检查</source>
        <translation>Stop the check</translation>
    </message>
    <message>
        <source>重放这个调度</source>
        <translation>Replay this schedule</translation>
    </message>
</context>
</TS>
