QUELLNET и binkd
================

Файл хуков quellnet.pl не даёт binkd звонить узлу в течение часа. По
умолчанию это бывает после звонка на узел, который не удался по вине узла или
канала до него. Файл хуков задаёт для binkd хуки on_start, on_call, on_error и
after_session. Все вместе они в этой инструкции называются «хук». В
инструкции используются три термина:

- Холд — состояние узла, которому binkd не звонит.
- Флаг — пустой файл в каталоге флагов, /var/spool/ftn/quellnet. Его создаёт
  программа quellnet. Холд длится час. Отсчёт идёт от времени изменения
  (mtime) флага.
- Файл холда binkd — файл .hld в аутбаунде binkd. Пока время в этом файле не
  наступило, binkd узлу не звонит.

Как холд ставится и снимается:

1. Звонок на узел не удался, и виноват сам узел или канал до него. Хук
   запускает программу, и она ставит флаг узла.
2. Когда binkd в следующий раз собирается звонить узлу, хук пишет файл холда
   binkd. Потом хук отменяет этот звонок.
3. binkd не звонит узлу, пока не пройдёт час. Потом binkd удаляет свой файл
   холда. Снова он позвонит узлу, когда для него появится почта или полл.

Почту хук не удаляет. Входящие сессии от этого узла он не отвергает.

Пакет .deb ставит файл хуков в /usr/share/quellnet/binkd/quellnet.pl. Эту инструкцию
он ставит в /usr/share/doc/quellnet/README.binkd.ru, а английскую — рядом, в
README.binkd. В tar.gz это contrib/binkd/quellnet.pl, contrib/binkd/README.ru
и contrib/binkd/README.

Хуку нужен binkd, собранный с Perl. binkd из Debian собран с Perl. Чтобы
проверить, выполните `binkd -vv`. Среди опций сборки должен быть perl. Хук
работает с binkd в Linux. Код годится и для BSD, но проверяется только в
Linux. Другие системы, в том числе Windows, не поддерживаются.


Установка
---------

Если binkd работает как служба Debian:

1. Сначала поставьте binkd: `sudo apt install binkd`. Пакет binkd создаёт
   пользователя ftn и каталог /var/spool/ftn. binkd работает от имени ftn.
   Наш пакет создаёт каталог флагов в /var/spool/ftn.
2. Поставьте пакет: `sudo apt install ./quellnet_1.5.0_amd64.deb`.
3. Добавьте в /etc/binkd/binkd.cfg одну строку:

       perl-hooks /usr/share/quellnet/binkd/quellnet.pl

4. Перезапустите binkd. С systemd это `sudo systemctl restart binkd`. Без
   systemd выполните две команды:

       sudo start-stop-daemon --stop --oknodo --retry 5 \
           --pidfile /run/ftn/binkd.pid --exec /usr/sbin/binkd
       sudo service binkd start

   Без systemd не пользуйтесь `sudo service binkd restart`. binkd из Debian
   эта команда не перезапускает. Она печатает следующее и завершается с кодом
   0. Старый binkd при этом продолжает работать:

       Stopping FTN mailer: binkdstart-stop-daemon: matching only on non-root pidfile /run/ftn/binkd.pid is insecure
        failed!
       Starting FTN mailer: binkd failed!

Команда остановки выше читает pid-файл /run/ftn/binkd.pid. binkd пишет этот
файл, когда его запускает init-скрипт, то есть без systemd.

После этого каждый холд виден в логе binkd, /var/log/binkd/binkd. Сначала идёт
строка о неудачном звонке. За ней идёт строка отчёта программы. Потом binkd
снова собирается звонить узлу, и хук этот звонок отменяет. Строка, которая не
помещается по ширине страницы, продолжена ниже с отступом. В логе это одна
строка. Даты и время записаны так, как их пишут binkd и программа. Программа
пишет «trafic» с одним f. Учитывайте это в grep.

    ? 22 Dec 05:30:45 [7091] connection to 2:5020/2@fidonet failed:
          Connection refused
    ? 22 Dec 05:30:45 [7091] quellnet: 22/12 05:30:45 QUELLNET: trafic for
          2:5020/2 hold (HAT) for one hour. (status 0)
    ? 22 Dec 05:31:00 [7120] quellnet: 2:5020/2@fidonet is held until
          22/12 06:30:45 by /var/spool/ftn/quellnet/00321c45.hat; binkd holds
          it by /var/spool/ftn/outb/139c0002.hld
    ? 22 Dec 05:31:00 [7120] call aborted by Perl on_call()

До 06:30:45 binkd больше ничего не пишет в лог об этом узле. Он не звонит
узлу и не запускает для него процесс. Потом binkd удаляет свой файл холда.
Снова он позвонит узлу, когда для него появится почта или полл.

Каталог флагов — /var/spool/ftn/quellnet, права 0750. Владелец — ftn,
пользователь, от которого служба Debian запускает binkd. Пакет создаёт каталог,
если пользователь ftn уже есть. Если каталога нет, его создаёт хук от имени
пользователя binkd. Каждые десять минут cron по файлу из пакета,
/etc/cron.d/quellnet, удаляет там флаги старше часа. Он удаляет и флаги, время
которых больше чем на минуту впереди. Как это поменять, сказано в README
проекта, README.ru.md.

Под systemd служба разрешает binkd писать только в /var/spool/ftn/ и
/var/log/binkd/. Остальная файловая система доступна binkd, хуку и программе
только для чтения. Каталог флагов в другом месте должен принадлежать ftn.
Кроме того, службе binkd нужен drop-in, который разрешает запись в этот
каталог. Для /srv/ftn/flags создайте каталог и откройте drop-in:

    sudo install -d -m 0750 -o ftn -g ftn /srv/ftn/flags
    sudo systemctl edit binkd

Допишите в редакторе эти строки и сохраните файл:

    [Service]
    ReadWritePaths=/srv/ftn/flags/

Задайте в binkd.cfg `perl-var quellnet_flags /srv/ftn/flags`. Потом
перезапустите binkd:

    sudo systemctl restart binkd

Без drop-in программа не сможет создать флаг, и холда не будет. После каждого
неудачного звонка в логе будут "read-only file system" и status 77. Без
systemd /etc/init.d/binkd тоже запускает binkd от имени ftn, но без песочницы.
Тогда каталогу флагов в другом месте drop-in не нужен. Проверки из раздела
«Безопасность» он всё равно должен пройти.

Если вы ставили из tar.gz, как описано в README проекта, укажите в perl-hooks
/usr/local/share/quellnet/binkd/quellnet.pl. Программа лежит в /usr/local/bin.
Этот каталог есть в PATH службы. В примерах этой инструкции пишите тогда
/usr/local/share и /usr/local/bin вместо /usr/share и /usr/bin.

binkd загружает только один файл perl-hooks. Если у вас есть свой файл хуков,
укажите в perl-hooks свой файл. Подключите в его начале quellnet.pl через
require. Из своих хуков вызывайте функции quellnet_. Если в вашем файле есть
какая-то функция хука, например on_call, binkd вызывает вашу. Если её нет,
работает наша. Perl компилирует ваш файл целиком до того, как выполнит
require, поэтому наш файл видит, какие функции хуков в вашем есть:

<!-- example: sysop-hooks -->

    # /etc/binkd/hooks.pl, он указан в perl-hooks вместо quellnet.pl
    use strict;
    use warnings;
    require '/usr/share/quellnet/binkd/quellnet.pl';

    sub on_start { quellnet_on_start(); return 1; }
    sub on_call {
        return 0 unless quellnet_on_call(); # на холде: звонок отменяется
        # ... ваши проверки
        return 1;
    }
    sub on_error { quellnet_on_error(); return 1; }
    sub after_session { quellnet_after_session(); return 1; }
    1;


Обновление и перечитывание конфигурации
---------------------------------------

Установка или обновление .deb заставляет работающий binkd перечитать
конфигурацию, если binkd.cfg или файл, который он включает, загружает
/usr/share/quellnet/binkd/quellnet.pl. После этого binkd работает с новым
хуком. Открытые сессии продолжаются. В терминале будет такая строка:

    quellnet: binkd (pid 4242) reloads its configuration and with it the new hook; its sessions go on

Под systemd в строке вместо этого названа служба binkd.service:

    quellnet: binkd.service reloads its configuration and with it the new hook; its sessions go on

Локальная политика (policy-rc.d) может запретить перечитывание. Так часто
бывает в контейнере. Тогда строка говорит об этом и называет команду:

    quellnet: binkd (pid 4242) keeps the old hook: the local policy (policy-rc.d) denies reloading it; run kill -HUP 4242 to load the new one

Выполните эту команду: `sudo kill -HUP 4242`. Под systemd строка кончается
словами "reload binkd.service to load the new one". Тогда выполните
`sudo systemctl reload binkd`.

Пакет заставляет перечитать конфигурацию только binkd, который работает с
/etc/binkd/binkd.cfg. binkd, запущенный с другим файлом конфигурации, остаётся
со старым хуком. Пошлите ему сигнал сами: `sudo kill -HUP PID`, где PID —
номер его процесса. binkd с ключом -C перечитывает конфигурацию и сам. Он
делает это в течение 60 секунд после того, как вы изменили binkd.cfg или файл,
который тот включает. Служба Debian запускает binkd с ключом -C.

Перечитывание — это сигнал SIGHUP. Его посылает `sudo systemctl reload binkd`:
так задан ExecReload службы. binkd тогда заново читает конфигурацию и заново
загружает файл perl-hooks. Его сессии продолжаются. on_start при этом binkd не
вызывает. Хук всё равно снова пишет свои стартовые строки, уже с новыми
настройками. Без systemd init-скрипт не может ни заставить binkd перечитать
конфигурацию, ни перезапустить его. Он ломается так же, как
`sudo service binkd restart` в разделе «Установка». Пошлите сигнал сами:
`sudo kill -HUP $(cat /run/ftn/binkd.pid)`.


Строки лога
-----------

Каждая строка хука начинается с "quellnet: ". В списке ниже это опущено.
Строка, которая не помещается по ширине страницы, продолжена ниже с отступом.
В логе это одна строка. Строки в логе английские: так их пишет хук. Под каждой
строкой слева сказано, что случилось, а справа — что делать.

Слова заглавными буквами — части, которые меняются. ADDR — адрес в том виде,
как его пишет binkd, например 2:5020/2@fidonet. TOOLADDR — адрес в том виде,
который ждёт программа, например 2:5020/2.0. TOOL — значение quellnet_tool.
X — значение из строки perl-var. EXT — расширение. DOMAIN — имя домена. FLAG —
флаг, HLDFILE — файл холда binkd. D и D2 — каталоги. N — число. WHY —
системная ошибка, например "Permission denied". TEXT — что сказали binkd или
удалённая сторона. REPORT — вывод программы. CAUSE — конец строки "no hold
for".

binkd пишет строку уровня 1 при loglevel 1 и выше. Строки ниже хук пишет при
старте binkd и ещё раз, когда binkd перечитывает конфигурацию. «Перечитайте
конфигурацию» в правой колонке значит `sudo systemctl reload binkd`, а без
systemd — `sudo kill -HUP PID`. С ключом -C binkd перечитывает конфигурацию и
сам, после того как вы сохранили binkd.cfg. После строки, которая кончается
на "the call goes on", binkd работает как обычно. Хук звонок не прерывает.

    perl-var quellnet_when X is not failed, session or both; failed is used
      Такого значения хук не знает. Он     Исправьте строку perl-var.
      работает так, будто там failed.      Перечитайте конфигурацию.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT; no node is held
      Значение не подходит ни под одну     Исправьте путь. Перечитайте
      форму из раздела «Настройки». Хук    конфигурацию.
      не ставит узлы на холд.

    cannot make the flag directory D: WHY; no node is held until it exists
      Каталога флагов нет, и хук не смог   Создайте его от имени пользователя
      его создать. Пока каталога нет,      binkd:
      холдов не будет.                     `sudo -u ftn mkdir -m 0750 D`. Если
                                           он не в /var/spool/ftn/, см. раздел
                                           «Установка». Перечитайте
                                           конфигурацию.

    the flag directory D is writable by others (mode 0777), which is unsafe;
        no node is held from it
      В каталог флагов могут писать все.   `sudo chmod 0750 D`. Перечитайте
      Любой мог бы поставить любой узел    конфигурацию.
      на холд или снять с холда. Хук не
      берёт из него флаги.

    the flag directory D belongs to another user, uid N, who can write it
        (mode 0750), which is unsafe; no node is held from it
      Владелец каталога — не пользователь  Отдайте D пользователю binkd или
      binkd и не root. Владелец может      root. Со службой Debian это
      поменять права когда угодно,         `sudo chown ftn:ftn D`.
      поэтому хук отвергает такой каталог  Перечитайте конфигурацию.
      при любых правах. Хук не берёт из
      него флаги.

    the flag directory D lies in D2, which belongs to another user, uid N, who
        can write it (mode 0755), which is unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by others (mode 0777),
        which is unsafe; no node is held from it
      D2 — каталог выше D. Если путь идёт  Отдайте D2 root или пользователю
      через символическую ссылку, D2       binkd. Уберите право записи у
      может быть и каталогом выше цели     группы и остальных:
      ссылки. Кто может писать в D2, тот   `sudo chmod go-w D2`. Или
      может подменить каталог флагов. Хук  перенесите каталог флагов.
      не берёт из него флаги.

    the flag directory D is writable by its group (mode 0770), which is
        unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by its group (mode
        0775), which is unsafe; no node is held from it
      binkd запущен от root. В D или D2    Выполните `sudo chmod g-w D` или
      может писать группа этого каталога.  то же для D2. Перечитайте
      Члены группы, кроме root, могли бы   конфигурацию.
      поставить любой узел на холд или
      снять с холда. Хук не берёт из него
      флаги.

    warning: the flag directory D is writable by its group (mode 0770)
    warning: the flag directory D lies in D2, which is writable by its group
        (mode 0775)
      binkd запущен не от root. Любой из   Если так задумано, ничего делать не
      группы каталога может поставить      нужно. Иначе выполните
      любой узел на холд или снять с       `sudo chmod g-w D` или то же для
      холда. Хук всё равно берёт из него   D2.
      флаги.

    binkd runs as root, and the outbound of DOMAIN D belongs to another user,
        uid N, who can write it (mode 0755); no hold file is written in it
      Владелец аутбаунда может подложить   Запускайте binkd от имени владельца
      туда ссылку. Тогда root запишет      аутбаунда. В Debian это ftn. Или
      файл холда binkd в чужое место. Хук  отдайте root аутбаунд и каталоги
      не пишет в этот аутбаунд файлы       над ним.
      холда. Звонки на узлы на холде он
      отменяет сам. В середине строки
      может стоять любая из форм выше,
      например "lies in D2, which is
      writable by others (mode 0777)".

Дальше идут строки о звонках. Это тоже строки уровня 1. Первая — отчёт
программы после того, как она поставила флаг:

    22/12 05:30:45 QUELLNET: trafic for 2:5020/2 hold (HAT) for one hour.
        (status 0)
      Звонок не удался по вине узла или    Ничего. Следующий звонок на узел
      канала до него. При quellnet_when    хук отменит.
      session или both эта строка бывает
      и после сессии. Программа
      поставила флаг узла.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd holds it by HLDFILE
      binkd собирался звонить узлу на      Ничего. Чтобы позвонить раньше:
      холде. Хук записал файл холда binkd  `sudo quellnet-holds --lift ADDR`.
      и отменил звонок. До указанного
      времени binkd узлу не звонит.

    ADDR not held: its flag FLAG is dated ahead of the clock (22/12/2026
        07:40:00), so it holds nothing
      Время флага больше чем на минуту     Проверьте часы. Потом удалите флаг:
      опережает часы. Такой флаг не        `sudo rm -f FLAG`. Иначе его в
      действует, и binkd звонит. Так       течение десяти минут удалит cron.
      бывает, когда часы переводят назад.

    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (read-only file system). (status 77); the call goes on
    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (permission denied). (status 77); the call goes on
      Программа не смогла создать флаг.    См. раздел «Если что-то не так».
      Холда нет, binkd работает как
      обычно. "read-only file system"
      значит, что писать программе не
      даёт песочница службы Debian.
      "permission denied" значит, что
      пользователь binkd не может писать
      в каталог флагов.

    TOOLADDR not held: cannot run TOOL: No such file or directory (status
        127); the call goes on
      Программы нет. Если TOOL — путь, по  Поставьте пакет или исправьте
      этому пути ничего нет. Если TOOL —   quellnet_tool.
      имя, такой программы нет в PATH.
      Холда нет.

    TOOLADDR not held: cannot make a pipe: WHY (no status); the call goes on
    TOOLADDR not held: cannot start TOOL: WHY (no status); the call goes on
      Процесс binkd не смог создать канал  Проверьте лимиты пользователя
      или процесс для программы. WHY —     binkd (ulimit): число открытых
      причина. Обычно это системный        файлов и процессов.
      лимит. Холда нет.

    TOOLADDR not held: cannot wait for it (no status); the call goes on
      Программа отработала, но хук не      Если так бывает часто, сообщите об
      получил её код выхода. Код выхода    этом разработчикам QUELLNET и
      раньше забрал другой вызов wait() в  приложите соседние строки лога
      процессе binkd. Холда нет.           binkd.

    TOOLADDR not held: no report line (status N); the call goes on
    TOOLADDR not held: REPORT (status N); the call goes on
    TOOLADDR not held: REPORT (ended by signal N); the call goes on
      Программа вышла с кодом, отличным    Запустите ту же программу вручную
      от 0, 1 и 77, или её завершил        от имени пользователя binkd и
      сигнал. Первая форма бывает, когда   прочтите, что она пишет.
      программа ничего не вывела. REPORT
      — её вывод в одну строку,
      обрезанный до 400 символов.
      Обрезанный вывод кончается на
      "...". Холда нет.

    TOOLADDR not held: REPORT... (output cut at 4096 bytes) (ended by signal
        13); the call goes on
      Программа вывела больше 4096 байт —  Проверьте, какую программу
      больше, чем читает хук. Хук          указывает quellnet_tool.
      перестал читать, и программу
      завершил сигнал 13 (SIGPIPE).
      Программа quellnet столько не
      выводит.

    TOOL took more than 10 s for TOOLADDR and was stopped; the call goes on
      Программа работала дольше 10         Запустите программу вручную от
      секунд, и хук её остановил. Флаг     имени пользователя binkd и
      она, скорее всего, не поставила.     посмотрите, где она ждёт: например,
                                           на сетевом диске.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (No space left on device), so each call is skipped here
      Узел на холде, но хук не смог        Устраните причину: освободите место
      записать файл холда binkd. В         или дайте пользователю binkd право
      скобках — системная ошибка. Хук сам  писать в аутбаунд.
      отменяет каждый звонок и каждый раз
      пишет эту строку.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (a symbolic link on its way), so each call is skipped here
      Каталог .pnt поинта или аутбаунд     Замените ссылку настоящим
      другой зоны — символическая ссылка.  каталогом.
      Через неё хук ничего не пишет.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no outbound of domain DOMAIN), so each call is skipped
        here
    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no hold file for ADDR), so each call is skipped here
      binkd не сообщил хуку аутбаунд       Проверьте строку domain в
      домена. Или binkd дал адрес, для     binkd.cfg.
      которого хук не может составить имя
      файла холда. Хук сам отменяет
      каждый звонок.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (its directory D lies in D2, which belongs to another user,
        uid N, who can write it (mode 0755), and binkd runs as root), so each
        call is skipped here
      binkd запущен от root, а каталог     См. строку об аутбаунде выше.
      файла холда может перенаправить
      другой пользователь. Хук туда не
      пишет. Об аутбаунде хук уже написал
      при старте binkd.

    ADDR answered after all: its hold FLAG is lifted
      У узла несколько хостов. Один не     Ничего.
      ответил, и хук поставил узел на
      холд. Следующий хост ответил в том
      же звонке, и хук снял холд.

    ADDR answered after all, but its hold FLAG can't be lifted: WHY
      Следующий хост ответил, но хук не    `sudo quellnet-holds --lift ADDR`.
      смог удалить флаг. Узел останется
      на холде до конца часа.

    a host of ADDR answered, so its hold FLAG is lifted; CAUSE
    a host of ADDR answered, but its hold FLAG can't be lifted: WHY; CAUSE
      Один хост не ответил, а следующий    Что значит CAUSE, сказано в строке
      ответил с ошибкой, после которой     "no hold for" с той же причиной.
      холд не ставится. CAUSE — эта        Если флаг остался, выполните
      ошибка, одна из причин в строках     `sudo quellnet-holds --lift ADDR`.
      "no hold for" ниже. Хост ответил,
      значит, узел доступен, и хук
      снимает холд.

Строки уровня 2 видны при loglevel 2 и выше. В binkd.cfg из Debian стоит
loglevel 4. На уровне 2 хук пишет о сбоях, после которых холд не ставится. О
каждом таком сбое он пишет один раз за звонок. За ними идут другие строки
уровня 2:

    no hold for ADDR: it answered busy, which anyone can cause (TEXT)
      Узел ответил «занято». TEXT — его    Ничего. Если так при каждом звонке,
      ответ. Любой, кто первым предъявит   спросите сисопа узла, какая система
      узлу наш адрес, заставит его         держит там сессию под нашим
      отвечать нам «занято». Это может     адресом.
      сделать и другой ваш binkd.

    no hold for ADDR: it is not the node we called, a set-up fault to mend
        (TEXT)
      На хосте из нашей строки node        Проверьте хост и порт в строке
      ответил другой узел. TEXT — что      node. Спросите сисопа узла.
      сообщил binkd.

    no hold for ADDR: it can't authenticate as our node line asks, a set-up
        fault to mend (TEXT)
      Удалённая сторона не может пройти    Согласуйте строку node с сисопом
      аутентификацию так, как требует      узла.
      наша строка node. Например, в
      строке node стоит -md, а удалённая
      сторона не умеет CRAM-MD5.

    no hold for ADDR: it refused the session, a set-up fault to mend (TEXT)
      Удалённая сторона отвергла сессию.   Сверьте пароль и адреса с сисопом
      TEXT — её ответ: неверный пароль     узла.
      или наш адрес не принимают с нашего
      IP.

    no hold for ADDR: the session failed on our side (TEXT)
      Сессия сорвалась по нашей вине,      Ищите причину в своей системе.
      например из-за ошибки при
      сохранении файла. TEXT — ошибка
      binkd.

    no hold for ADDR: the session failed, and binkd named no fault of the
        remote's
      Сессия не удалась, но binkd не       Прочтите строки binkd перед этой.
      сообщил хуку об ошибке удалённой     Если переполнен инбаунд, освободите
      стороны. Так бывает, когда           место.
      переполнен наш инбаунд: binkd пишет
      "write error: No space left on
      device".

    no hold for ADDR: binkd named no failure (TEXT)
    no hold for ADDR: binkd reported an error of kind N (TEXT)
      binkd сообщил об ошибке без кода.    Прочтите строки binkd перед этой.
      Или binkd сообщил код N, которого
      хук не знает. TEXT — ошибка binkd.

    ADDR answered after all; its hold FLAG was there before this call and
        stays
      Один хост не ответил, а следующий    Если холд не нужен:
      ответил. Когда первый хост не        `sudo quellnet-holds --lift ADDR`.
      ответил, флаг уже держал узел. Его
      поставил сисоп, скрипт или другой
      процесс binkd уже после того, как
      binkd начал звонок. Хук снимает
      только холд, поставленный им в этом
      звонке.

    a host of ADDR answered; its hold FLAG was there before this call and
        stays; CAUSE
    a host of ADDR answered; its hold FLAG was raised again in this call and
        stays; CAUSE
      Следующий хост ответил с ошибкой     Как в строке выше. Что значит
      CAUSE. В первой форме флаг уже       CAUSE, сказано в строке "no hold
      держал узел, когда первый хост не    for" с той же причиной.
      ответил. Во второй форме другой
      процесс поставил флаг заново уже
      после хука. Хук флаг не трогает.

    TOOLADDR is not selected by the masks (status 1)
      Адрес не подходит под маски          Если так задумано, ничего делать не
      quellnet_masks. Холда нет.           нужно. Иначе поправьте маски.

    no hold for ADDR...: no password of theirs was checked in this session
      Эта строка бывает только при         Чтобы их ставить на холд, пропишите
      quellnet_when session или both.      им строки node с паролями.
      ADDR... — адреса удалённой стороны.
      Хук не считает проверенным ни один
      их пароль в этой сессии, поэтому на
      холд они не ставятся.

На каждый отменённый хуком звонок binkd сам пишет в лог строку "call aborted
by Perl on_call()".


Что пишет quellnet-holds
------------------------

Список quellnet-holds пишет в стандартный вывод. Ошибки и предупреждения идут
в поток ошибок. Каждое из них начинается с "quellnet-holds: ". В списке ниже
это опущено. Код выхода говорит, чем кончилась команда:

    код     когда
    0       список выведен, даже с предупреждениями, или холд снят
    1       --lift оставил какой-то файл или не смог войти в каталог
    2       ошибка: ничего не удалено

В строках о конфигурации FILE — binkd.cfg или файл, который он включает. В
списке и в "cannot remove FILE" FILE — флаг или файл холда binkd. PATHS —
места, где команда ищет файл хуков. USER — имя пользователя. NAME — имя
домена, а в строках о пользователе — имя пользователя. FILE2 — файл
конфигурации, FILES — файлы, через строки include которых он включается.
OUTBOUND и ZONE — поля строки domain, OTHER — другой домен. LINK —
символическая ссылка. В строках о %NAME% команда так и пишет %NAME%, а не имя
из строки. Остальные слова заглавными буквами — те же, что в разделе «Строки
лога».

От root команда называет включаемый файл, только если другие могут читать
файл, который его включает. Иначе в строках вместо имени стоит
"the include at FILE: line N": FILE и N указывают на строку include.

Список и снятие холда:

    ADDR held until 2026-12-22 10:45:33 by FLAG and HLDFILE
      Узел на холде до этого времени.      Ничего. Снять холд:
      Время местное. Это более поздний из  `sudo quellnet-holds --lift ADDR`.
      двух концов холда: по флагу и по
      файлу холда binkd. В строке названы
      файлы, которые держат узел: флаг,
      файл холда binkd или оба.

    FILE held until 2026-12-22 10:45:33 (no node of the configuration)
    FILE held until 2026-12-22 10:45:33 (an address without a node line)
      Флаг или файл холда binkd            Удалите файл, если он никому не
      действует, но ни одна строка node    нужен: `sudo rm -f FILE`. --lift
      его не объясняет. Флаг называет      его не снимет: он берёт только
      свой адрес только через CRC, и       адреса из строк node.
      команда не может узнать по нему
      узел. Первая форма называет такой
      файл. Файл холда binkd называет
      свой адрес, но при defnode этого
      адреса может не быть ни в одной
      строке node. Вторая форма называет
      такой файл.

    ADDR not held
    ADDR: not held
    no node is held
      Названный узел ничто не держит, или  Ничего.
      не держит ни один узел. Вторая
      форма — ответ --lift.

    ADDR: removed FLAG and HLDFILE
      --lift удалил названные файлы.       Ничего.
      binkd позвонит узлу при следующем
      полле.

    usage: quellnet-holds [-c FILE] [--user USER] [ADDRESS...]
           quellnet-holds [-c FILE] [--user USER] --lift ADDRESS...
    Lists the held nodes of binkd's configuration, or lifts the holds of some.
      Ответ на --help, код выхода 0.       Ничего.
      После ошибки в командной строке
      подсказка идёт в поток ошибок, код
      выхода 2.

Ошибки, код выхода 2:

    cannot read FILE: WHY
    FILE is refused: it is not a regular file
      Конфигурацию не удалось открыть.     Проверьте путь в -c.
      Или FILE — не обычный файл,
      например каталог, устройство или
      FIFO.

    cannot read FILE: it is missing, or it can't be read
      Команда от root не смогла открыть    Проверьте путь в -c.
      конфигурацию. Файла может не быть,   `sudo ls -l FILE` покажет, что там
      или у команды нет права его читать.  лежит.
      Или ссылка на пути ведёт в никуда.
      Что именно, команда от root не
      говорит. Так пользователь, которому
      правило sudo разрешает её запуск,
      ничего не узнает о файлах, которые
      видит только root.

    FILE is refused: it lies on a proc file system, whose files are made as
        they are read
      От root команда не читает файлы из   Держите binkd.cfg и файлы, которые
      /proc, /sys, /dev и подобных им      он включает, на диске. Укажите
      файловых систем. Такой файл ядро     такой файл в -c или в строке
      или программа создаёт в момент       include.
      чтения. Например,
      /proc/self/environ показывает
      окружение того, кто его читает.
      proc — тип файловой системы. В
      других случаях будет другой тип,
      например sysfs или fuse.

    FILE is refused: it reads more than its size
      Команда от root прочла из файла      Запустите команду ещё раз, когда
      больше, чем был его размер при       файл никто не пишет. Если строка
      открытии. Файл рос, пока команда     повторится, держите файл на диске.
      его читала. Или файл создаёт
      программа в момент чтения.

    FILE is refused: others than its owner can write it (mode 0664)
    FILE is refused: its directory D is writable by others (mode 0777)
    FILE is refused: its directory D lies in D2, which belongs to another
        user, uid N, who can write it (mode 0755)
      От root команда не читает файл,      `sudo chmod go-w FILE` или то же
      который может изменить другой        для каталога.
      пользователь. В середине третьей
      формы может стоять любая из форм
      для каталогов из строк хука.

    FILE is refused: the symbolic link LINK lies in a directory that others
        can change
      От root команда идёт по ссылке на    Укажите путь без ссылки в -c или в
      пути к файлу, только если ссылка     строке include. Или исправьте
      лежит в безопасном каталоге. Здесь   каталог, как у строк выше.
      каталог со ссылкой может изменить
      или подменить другой пользователь.
      Этот каталог или каталог над ним
      принадлежит другому пользователю,
      или в него может писать группа или
      остальные. Значит, ссылку мог
      сделать другой пользователь.

    FILE is refused: it changed while it was opened
    FILE is refused: the directory D changed while it was entered
      От root команда входит в каталоги    Запустите команду ещё раз. Если
      на пути к файлу по одному. Каждый    строка повторится, выясните, кто
      каталог она проверяет после входа,   подменяет файл или каталог.
      а файл — после открытия. Здесь файл
      или каталог оказался не тем,
      который команда видела перед этим:
      его подменили в этот момент. Так
      бывает, например, когда редактор
      сохраняет файл.

    cannot go back to the directory the command started in: WHY
      Прочитав файл, команда возвращается  Запускайте команду из каталога,
      в каталог, из которого её            куда могут войти все, например из
      запустили. Прочитать этот каталог    /: `cd / && sudo quellnet-holds`.
      она смогла, а войти в него нет. К
      этому моменту команда может
      работать от владельца одного из
      файлов конфигурации, например от
      пользователя binkd.

    FILE: line N: binkd would refuse this line (its words are not shown:
        others can't read the file)
      Команда от root нашла ошибку в       Прочтите строку от root. binkd её
      строке файла, который другие не      тоже не примет.
      могут читать. Команда не показывает
      слова строки. Иначе их увидел бы
      пользователь, которому правило sudo
      разрешает её запуск.

    FILE: line N: an include can't be read: FILE2
    FILE: line N: an include can't be read
      Команда от root не смогла открыть    Прочтите строку N файла FILE от
      файл из строки include. Файла может  root. Исправьте строку include или
      не быть, или у команды нет права     создайте файл. Относительный путь
      его читать. Что именно, команда от   в include замените абсолютным.
      root не говорит. Во второй форме
      другие не могут читать FILE,
      поэтому команда не называет и
      включаемый файл. Файл другого
      владельца команда читает от его
      имени. Этому владельцу может быть
      закрыт каталог, из которого
      запущена команда. Тогда после этого
      файла команда не читает ни одного
      относительного пути.

    FILE: line N: an include is refused (its name is not shown: others
        can't read the file)
      Команда от root не приняла файл из   Прочтите строку N файла FILE от
      строки include по одной из причин    root. Затем запустите
      выше. Другие не могут читать FILE,   `sudo quellnet-holds -c FILE2`, где
      поэтому команда не называет ни       FILE2 — файл из этой строки. Эта
      файл, ни причину.                    ошибка назовёт причину.

    FILE: line N: a %NAME% in it takes the environment of binkd, and no
        running binkd shows root its environment
      От root %NAME% в строке берёт        Впишите в строку само значение
      значение у запущенного binkd, а не   вместо %NAME%.
      у того, кто вызвал команду. Команда
      читает его в /proc у binkd, который
      работает от root, от пользователя
      из --user или от владельца одного
      из файлов конфигурации. Такой binkd
      не запущен, или ни один не
      показывает окружение. binkd,
      который слушает порт, пишет свой
      заголовок поверх окружения, и тогда
      /proc его не видит.

    FILE: line N: a %NAME% in it has different values in binkd's processes
      От root команда берёт значение       Впишите в строку само значение
      %NAME% у запущенных процессов        вместо %NAME%.
      binkd. Они расходятся: у одного
      процесса переменной нет, или у двух
      разные значения. Если какие-то
      процессы называют эту конфигурацию
      в своей командной строке, команда
      спрашивает только их.

    FILE: line N: include names no file
    FILE: line N: include names more than one file
    FILE: line N: too many nested include commands: binkd follows 8 include
        lines one inside another
    FILE: line N: FILE2 includes itself, through the include lines of FILES
    FILE: line N: a domain line is domain NAME OUTBOUND ZONE or domain NAME
        alias-for OTHER
    FILE: line N: domain NAME is defined twice
    FILE: line N: domain NAME is an alias for OTHER, which no domain line
        before it defines
    FILE: line N: an address line names an address at least
    FILE: line N: no domain line comes before this address line, as binkd
        requires
    FILE: line N: TEXT is not an address
    FILE: line N: TEXT lacks a zone or net, which an address line must give
    FILE: line N: node names no address
    FILE: line N: no address line comes before this node line, as binkd
        requires
    FILE: line N: TEXT lacks a zone or net, and no address line comes before
        it
    FILE: line N: TEXT has no domain, and no domain line comes before it
    FILE: line N: no address line comes before this defnode line, as binkd
        requires
      Эту строку не примет и binkd. Что в  Исправьте строку. `binkd -d FILE`
      ней не так, сказано в сообщении.     покажет, как binkd читает файл.
      Сообщения приведены так, как их
      пишет команда.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT
      Значение не подходит ни под одну     Исправьте строку perl-var.
      форму из раздела «Настройки».

    TEXT is not an address such as 2:5020/2@fidonet or 2:5020/2.0
    no node line of FILE has the address TEXT
      Адрес в командной строке — не        Укажите адрес так, как его пишет
      адрес, или его нет ни в одной        binkd или как его ждёт программа.
      строке node.                         Файлы узла без строки node удалите
                                           вручную, как показано в разделе
                                           «Снятие холда».

    --user USER: there is no such user
    cannot run as uid N: no user has it
    cannot run as NAME (uid N): the change of user did not take
      Команда не смогла переключиться на   Укажите пользователя binkd в
      пользователя binkd. Она ничего не    --user.
      удалила.

    binkd's user can't be told: the outbound D is a symbolic link that another
        user could have made. Name it with --user.
      Команда запущена от root и не нашла  Укажите пользователя binkd в --user
      пути, по которому виден              или замените ссылки в спуле
      пользователь binkd. На каждом пути   каталогами.
      есть ссылка, которая может вести в
      каталог третьей учётной записи.
      Команда ничего не удалила.

    --lift needs the addresses of the nodes to lift
    unknown option: --bogus
      Ошибка в командной строке. Дальше    Исправьте команду.
      следует подсказка по использованию.

    -c or --config may be given once only
      В командной строке -c указан         Укажите -c один раз. Если правило
      дважды. Дальше идёт подсказка по     sudo задаёт -c, не указывайте его
      использованию. Правило sudo может    вовсе.
      задавать один -c. Второй -c после
      него взял бы верх, поэтому команда
      его не принимает.

    cannot find the hook file quellnet.pl: none of PATHS is there
      quellnet-holds берёт правила из      Переустановите пакет. Если вы
      файла хуков, а его нет.              ставили из tar.gz, скопируйте файл
                                           хуков заново, как описано в README
                                           проекта.

Предупреждения и оставшиеся файлы. После предупреждения список продолжается.
Если файл остался, код выхода 1:

    warning: the flag directory D is writable by others (mode 0777), so its
        flags hold nothing
      В каталог флагов могут писать        Сделайте то, что сказано у строки
      другие, поэтому хук не берёт из      хука об этом каталоге.
      него флаги. В списке их тоже нет.

    warning: the outbound D belongs to another user, uid N, who can write it
        (mode 0755), and binkd's user is root, so nothing in it is listed
    the outbound D belongs to another user, uid N, who can write it (mode
        0755), and binkd's user is root, so nothing in it is removed
      binkd запущен от root, а каталог     Сделайте то, что сказано у строки
      может перенаправить другой           хука об этом каталоге.
      пользователь. Команда в него не
      заходит. Вместо аутбаунда в этих
      строках может стоять и каталог
      флагов.

    warning: not reading D: a symbolic link
    warning: not reading HLDFILE: a symbolic link on its way
    warning: cannot read the directory D: WHY, so nothing in it is listed
      Каталог .pnt поинта или аутбаунд     Замените ссылку настоящим
      другой зоны — ссылка, или            каталогом или поправьте права.
      пользователь binkd не может читать
      каталог. Файлы из этого каталога в
      список не попадают.

    warning: cannot enter the outbound D: WHY, so nothing in it is listed
    cannot enter the outbound D: WHY, so nothing in it is removed
      Пользователь binkd не может войти в  Замените ссылку настоящим
      каталог: например, это ссылка на     каталогом или поправьте права.
      каталог, куда ему хода нет. Команда
      его пропускает, а --lift выходит с
      кодом 1. В этих строках может
      стоять и каталог флагов.

    not removing HLDFILE: a symbolic link on its way
    cannot remove FILE: WHY
      --lift не смог удалить файл. Узел    Устраните причину и снимите холд
      может остаться на холде.             ещё раз.


После каких сбоев ставится холд
-------------------------------

    что случилось при нашем звонке                      холд
    --------------------------------------------------  ----------------------
    отказ в соединении, хост недоступен, таймаут при    да
      соединении
    удалённая сторона оборвала или сбросила             да
      соединение, либо оно оборвалось в пути: нет
      маршрута до хоста или TCP исчерпал повторные
      попытки
    удалённая сторона ничего не шлёт дольше, чем        да
      задано в timeout у binkd. В логе binkd пишет
      "timeout!"
    удалённая сторона отвечает «занято» (M_BSY)         нет: это может
                                                          подстроить кто угодно
    удалённая сторона отвергает сессию (M_ERR:          нет: ошибка настройки
      неверный пароль, адрес не разрешён с нашего IP)
    ответил не тот узел, которому мы звонили            нет: ошибка настройки
    удалённая сторона не может пройти аутентификацию    нет: ошибка настройки
      так, как требует наша строка node
    сбой у нас: ошибка при сохранении файла, ошибка     нет
      нашей системы
    переполнен наш инбаунд                              нет

Ответ «занято» не значит, что узел недоступен. Любой, кто первым предъявит
узлу наш адрес, заставит его отвечать нам «занято». Отвергнутый пароль —
ошибка настройки, у нас или у них. Ошибка настройки — и когда на месте нужного
узла отвечает другой. Ошибка настройки — и когда строка node требует больше,
чем умеет удалённая сторона. Холд только спрятал бы такую ошибку на час,
поэтому вместо холда хук пишет о ней в лог. О каждом сбое, после которого холд
не ставится, хук пишет на уровне 2, по разу за звонок.

У узла может быть несколько хостов. Если один хост не ответил, а следующий
ответил в том же звонке, хук снимает холд, поставленный из-за сбоя. Хук
снимает его и тогда, когда следующий хост ответил с ошибкой, после которой
холд не ставится: «занято», не тот узел, отвергнутая сессия или
аутентификация, которую он не может пройти. Хост ответил, значит, узел
доступен. В строке о снятии холда названа эта ошибка. Холд, который поставил
сисоп, скрипт или другой процесс binkd, остаётся.


Настройки
---------

Все настройки необязательны. Каждая задаётся строкой perl-var в binkd.cfg:

    настройка        по умолчанию             значения
    quellnet_flags   /var/spool/ftn/quellnet  каталог флагов
    quellnet_masks   all                      маски, как в quellnet(1)
    quellnet_when    failed                   failed, session или both
    quellnet_tool    quellnet                 какую программу запускать

Например, такая строка не даёт хуку ставить на холд 2:5020/999. Остальные
настройки остаются по умолчанию:

    perl-var quellnet_masks "all !2:5020/999"

quellnet_flags   Каталог флагов. Задаётся в одной из двух форм:
                 - абсолютный путь к каталогу, например
                   /var/spool/ftn/quellnet или /var/spool/ftn/quellnet/.
                   Флаги в нём называются NAME.hat. NAME — восемь
                   шестнадцатеричных цифр, CRC-32 адреса.
                 - такой путь с /.EXT на конце, например
                   /var/spool/ftn/quellnet/.FLG. EXT — расширение флагов.
                   Хук сам приводит его к нижнему регистру: флаги
                   называются NAME.flg и лежат в /var/spool/ftn/quellnet.
                 Ни один компонент пути не может быть пустым или ".", или
                 начинаться с "..". Косая черта на конце допустима. Путь к
                 скрытому каталогу пишется с косой чертой на конце:
                 /home/ftn/.flags/. Без неё /home/ftn/.flags прочтётся как
                 каталог /home/ftn с расширением .flags. Пробелы внутри имён
                 допустимы. Значение с пробелами заключите в кавычки. О
                 любом другом значении хук пишет в лог при старте binkd и
                 тогда не ставит узлы на холд. Если каталога нет, хук
                 создаёт его с правами 0750. Каталоги выше него хук не
                 создаёт. Какие каталоги хук отвергает, сказано в разделе
                 «Безопасность».
quellnet_masks   Маски через пробел. Хук передаёт программе каждую
                 отдельным аргументом. Если масок несколько, заключите
                 значение в кавычки. По умолчанию all. Как записываются
                 маски, описано в quellnet(1).
quellnet_when    failed, session или both, строчными или заглавными. О
                 другом значении хук пишет в лог при старте binkd и
                 работает как с failed.
                 failed: после сбоя по вине удалённой стороны хук ставит на
                 холд узел, которому мы звонили. Какие сбои дают холд,
                 сказано в таблице выше. На холд ставится только этот узел,
                 а не адреса, которые предъявила удалённая сторона.
                 session: после каждой сессии хук ставит на холд те адреса
                 удалённой стороны, пароли которых он считает
                 проверенными. Этот режим нужен, чтобы после каждой сессии
                 с узлом час его не трогать. Хук считает пароль
                 проверенным, если сессия защищённая и для адреса есть
                 строка node с паролем. Пароль "-" не в счёт. Остальные
                 адреса удалённой стороны на холд не ставятся: их может
                 предъявить кто угодно. В сессии, где звонили мы, binkd
                 узнаёт лишь, что удалённая сторона приняла наш пароль.
                 Поэтому любой, кто ответит на хосте узла, может поставить
                 этот узел на холд. Тогда на холд встают и адреса, для
                 которых в наших строках node прописан тот же пароль.
                 both: хук ставит холд и после сбоя, и после каждой сессии.
quellnet_tool    Какую программу запускать. По умолчанию quellnet, она
                 ищется в PATH: /usr/bin/quellnet из .deb. Хук запускает её
                 со списком аргументов, никогда через оболочку.

binkd умеет сам перечитывать изменённую конфигурацию. binkd делает это, если
запущен с ключом -C. Служба Debian запускает binkd с этим ключом. binkd тогда
пишет в лог "binkd.cfg changed! Reloading configuration...". Потом хук снова
пишет то, что пишет при старте binkd, уже с новыми настройками. binkd заново
загружает файл хуков в каждом процессе, который перечитывает конфигурацию: в
сервере и в менеджере исходящих звонков. Поэтому в логе эти строки будут
дважды: от сервера и от менеджера исходящих звонков.

Хук приводит адреса binkd к виду, который ждёт программа. Он отбрасывает
домен и явно дописывает к адресу узла поинт 0: 2:5020/2@fidonet превращается
в 2:5020/2.0. Поэтому у 1:2/3@fidonet и 1:2/3@othernet общий флаг. У узла и
его нулевого поинта флаг тоже общий. У поинта, например 2:5020/2.1, свой.


Файлы холда binkd
-----------------

Пока флагу узла меньше часа, хук перед каждым звонком записывает для узла
файл холда binkd. Файл лежит в аутбаунде домена, аутбаунд — в стиле Binkley:

    узел 2:5020/2 (зона по умолчанию)   OUTBOUND/139c0002.hld
    поинт 2:5020/2.1                    OUTBOUND/139c0002.pnt/00000001.hld
    узел 1:2/3 (другая зона)            OUTBOUND.001/00020003.hld

Имя — номера сети и узла, по четыре шестнадцатеричные цифры в нижнем регистре:
5020 — это 139c. Файл поинта лежит в каталоге .pnt узла. Его имя — номер
поинта из восьми шестнадцатеричных цифр: поинт 10 — это 0000000a.hld. У зоны,
которая не совпадает с зоной домена по умолчанию, свой аутбаунд. Его имя — имя
основного аутбаунда, точка и номер зоны из трёх шестнадцатеричных цифр: зона
10 — это `.00a`. С binkd.cfg из Debian (domain fidonet /var/spool/ftn/outb 2)
файл для 2:5020/2 — /var/spool/ftn/outb/139c0002.hld.

В файле записан конец холда: время флага плюс час. Это Unix-время, десятичное
число без перевода строки, например 1797932733 (10 байт). Если в файле холда
binkd записано время позже конца холда по флагу, хук файл не трогает. Такой
файл пишет сам binkd после неудачных звонков, по своим настройкам try и hold.
Пока время в файле не наступило, binkd не звонит узлу и ничего не пишет о нём
в лог. Когда время прошло, binkd удаляет файл. Снова он позвонит узлу, когда
для него появится почта или полл.

Стоит ли узел на холде и до какого времени, покажет
`sudo quellnet-holds 2:5020/2@fidonet`. Для скрипта пути к обоим файлам узла
печатает такая команда:

<!-- example: check-hold -->

    perl -we 'require q{/usr/share/quellnet/binkd/quellnet.pl};
        my $node = q{2:5020/2@fidonet};
        my $flags = q{/var/spool/ftn/quellnet};
        print quellnet_flag_path($flags, quellnet_address($node)), qq{\n};
        print quellnet_hold_file(q{/var/spool/ftn/outb}, 2, $node), qq{\n}'

Здесь 2 — зона домена по умолчанию: число в конце его строки domain.


Снятие холда
------------

`sudo quellnet-holds` выводит узлы на холде. В каждой строке назван флаг,
файл холда binkd или оба. `sudo quellnet-holds --lift 2:5020/2@fidonet`
удаляет оба файла. Остальное описано в quellnet-holds(1). Чтобы снять холд
вручную, удалите оба файла. Их имена есть в выводе quellnet-holds:

<!-- example: lift-by-hand -->

    sudo rm -f /var/spool/ftn/quellnet/00321c45.hat
    sudo rm -f /var/spool/ftn/outb/139c0002.hld

Если удалить только флаг, файл холда binkd останется, и binkd будет его
соблюдать до записанного времени. Если удалить только файл холда binkd, хук
запишет его заново при следующем звонке, пока флагу меньше часа. Флаг, которому
час или больше, не действует. Флаг, время которого больше чем на минуту
опережает часы, тоже не действует, и хук пишет о нём в лог. Флаги обоих видов
каждые десять минут удаляет cron по файлу из пакета, /etc/cron.d/quellnet.


Безопасность
------------

Кто может писать в каталог флагов, тот может поставить любой узел на холд или
снять с холда. Поэтому хук не берёт флаги из небезопасного каталога. О таком
каталоге хук пишет при старте binkd, что он небезопасен. В этом разделе другой
пользователь — любой, кроме пользователя binkd и root. Небезопасны такие
каталоги флагов:

- каталог, владелец которого — другой пользователь. Права не важны: владелец
  может поменять их когда угодно.
- каталог, в который могут писать все, например с правами 0777.
- каталог, выше которого по пути есть такой каталог. Кто может писать в тот
  каталог, тот может подменить каталог флагов. Каталог выше с битом sticky,
  как /tmp, не в счёт: переименовать запись в нём может только её владелец.
  Каталог внутри /tmp всё равно должен принадлежать root или пользователю
  binkd.
- каталог, путь к которому идёт через символическую ссылку, лежащую в таком
  каталоге. Хук проверяет и цель ссылки, и каталоги над целью.
- если binkd запущен от root, каталог, в который может писать группа этого
  каталога. Члены группы, кроме root, могли бы поставить любой узел на холд
  или снять с холда.

Если binkd запущен не от root, каталог флагов, в который может писать группа
этого каталога, не считается небезопасным. Хук пишет о нём предупреждение и
берёт из него флаги.

Если binkd запущен от root, хук не пишет файлы холда binkd в аутбаунд, который
может перенаправить другой пользователь. Решают те же правила, только
пользователь binkd здесь — root. О каждом таком аутбаунде хук пишет при старте
binkd. Звонки на узлы на холде хук тогда отменяет сам. Если binkd работает от
отдельного пользователя, как ftn в Debian, то тот, кто может писать в его
аутбаунд, и так может там делать что угодно. Тогда хук пишет файл холда binkd
как обычно.

Как хук ограничивает программу, чтобы она не мешала binkd:
- Хук запускает программу со списком аргументов, никогда через оболочку.
- Программа не получает ни одного дескриптора binkd. Её стандартный ввод —
  /dev/null, стандартный вывод — канал к хуку, поток ошибок — /dev/null.
  Остальные дескрипторы хук закрывает.
- Хук даёт программе 10 секунд. Потом он её останавливает. Поэтому звонок
  ждёт программу не больше 10 секунд.
- Хук читает не больше 4096 байт вывода программы и пишет в лог не больше 400
  символов.
- Если программы нет, каталог флагов нельзя создать или в него нельзя писать,
  программа зависла или вернула неожиданный код, хук пишет об этом в лог.
  binkd после этого работает как обычно.

Когда quellnet-holds запускает root, команда читает конфигурацию binkd от
root. Потом она переключается на пользователя binkd и работает в спуле от его
имени. Поэтому она выводит и удаляет только то, что мог бы он сам. Правило
sudo, которое позволяет запускать её другому пользователю, должно называть
точную команду, без -c и без `*`:

    user ALL=(root) NOPASSWD: /usr/bin/quellnet-holds --lift 2\:5020/2@fidonet

Обратная косая черта перед двоеточием — синтаксис sudoers.


Удаление
--------

Удаляйте в таком порядке:

1. Если холды нужно снять сразу, выведите их: `sudo quellnet-holds`. Потом
   снимите: `sudo quellnet-holds --lift ADDR...`. Иначе файлы холда binkd,
   которые записал хук, истекут сами в течение часа.
2. Уберите из binkd.cfg строку perl-hooks и строки perl-var. Перезапустите
   binkd, как показано в разделе «Установка». Иначе binkd так и будет искать
   файл хуков и при каждом старте писать в лог "Cannot open". С perl-strict
   binkd без файла хуков вообще не запустится.
3. Выполните `sudo dpkg -r quellnet`. Файл cron /etc/cron.d/quellnet при этом
   остаётся, но ничего не делает.

`sudo dpkg --purge quellnet` удаляет и файл cron, и флаги в
/var/spool/ftn/quellnet. Если в каталоге больше ничего нет, удаляется и он.
Purge работает от имени владельца каталога, никогда от root. Каталог, владелец
которого root, он не трогает, и флаги в нём остаются. В каталоге флагов,
который задан в quellnet_flags в другом месте, purge ничего не удаляет.


Если что-то не так
------------------

Каждый признак стоит в отдельной строке. Под ним сказано, что делать.

За неудачным звонком нет строки "quellnet:".
  Пока всё в порядке, хук ничего не пишет. Его первая строка появляется после
  неудачного звонка. Если binkd пишет о неудачном звонке, например
  "connection to 2:5020/2@fidonet failed", а строки "quellnet:" за ней нет,
  проверьте вот что:
  - Проверьте, что binkd собран с Perl. `binkd -vv` должен показывать perl
    среди опций сборки. binkd без Perl хуки не запускает. Поставьте binkd из
    Debian или соберите binkd с Perl.
  - Проверьте путь в perl-hooks. Если путь неверный, binkd при каждом старте
    пишет "Cannot open PATH: No such file or directory" и работает без хука.
    С perl-strict binkd ещё пишет "error parsing Perl script PATH" и не
    запускается. Исправьте путь и перезапустите binkd.
  - Проверьте, что binkd перезапущен после того, как вы добавили строку.
  - Проверьте quellnet_when. При session неудачный звонок холда не ставит.
  - Проверьте loglevel. Строки уровня 2, например "not selected by the
    masks", видны при loglevel 2 и выше.
  - Если у вас свой файл хуков, проверьте, что ваш on_error вызывает
    quellnet_on_error().

Программа выходит с status 77 и "read-only file system".
  Под systemd служба разрешает binkd писать только в /var/spool/ftn/ и
  /var/log/binkd/. Каталог флагов лежит в другом месте. Добавьте drop-in,
  как показано в разделе «Установка», или перенесите каталог флагов в
  /var/spool/ftn/.

Программа выходит с status 77 и "permission denied".
  Пользователь binkd не может писать в каталог флагов. Сделайте владельцем
  каталога пользователя binkd. Со службой Debian это `sudo chown ftn:ftn D`.

binkd пишет "Cannot open /usr/share/quellnet/binkd/quellnet.pl".
  Файла хуков нет, например после удаления пакета. binkd при каждом старте
  пишет "Cannot open /usr/share/quellnet/binkd/quellnet.pl: No such file or
  directory". Строка perl-hooks всё ещё в binkd.cfg. Уберите её и
  перезапустите binkd. С perl-strict binkd не запустится, пока вы этого не
  сделаете.

Узел не снимается с холда.
  `sudo quellnet-holds` покажет его файлы и конец холда.
  `sudo quellnet-holds --lift ADDR` снимет холд. Если хук пишет "can't be
  lifted" или quellnet-holds пишет "cannot remove", пользователь binkd не
  может удалить файл. Проверьте права каталога флагов и аутбаунда.

Хук пишет, что каталог флагов "unsafe".
  Хук не берёт из него флаги, и холдов нет. Найдите строку в разделе «Строки
  лога». В строке названы каталог, из-за которого хук отверг каталог флагов,
  и владелец или права этого каталога.

Хук пишет "each call is skipped here".
  Хук не может записать файл холда binkd, поэтому сам отменяет звонки и
  пишет о каждом. Почему, сказано в скобках.

Хук пишет "not held: cannot run quellnet".
  Программы нет, или quellnet_tool указан неверно.

Хук пишет "no hold for ADDR: it answered busy".
  Ответ «занято» не значит, что узел недоступен. Его может вызвать и другой
  ваш binkd. См. эту строку в разделе «Строки лога».

quellnet-holds пишет "is refused".
  От root команда не читает файл конфигурации, который может изменить другой
  пользователь. Что делать, сказано у этой строки в разделе «Что пишет
  quellnet-holds».
