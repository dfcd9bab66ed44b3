// The save-file peer. "write DIR" writes a few records with BinaryFormatter as peerN.dat, each
// with its field dump peerN.txt; "read FILE" deserialises a file and prints its field dump.
// A dump is one "name=value" line per field, in declared order: numbers in decimal, bools as
// 0/1, arrays as "null" or comma-separated elements in brackets, the date as "ticks,kind".
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public static class SavePeer
{
    static string Bits(bool b) { return b ? "1" : "0"; }

    static string List<T>(T[] a, Func<T, string> show)
    {
        if (a == null) return "null";
        var parts = new List<string>();
        foreach (T x in a) parts.Add(show(x));
        return "[" + string.Join(",", parts) + "]";
    }

    public static string Dump(PlayerData d)
    {
        var s = new StringBuilder();
        foreach (FieldInfo f in typeof(PlayerData).GetFields())
        {
            object v = f.GetValue(d);
            string text;
            if (v is int) text = ((int)v).ToString();
            else if (v is bool) text = Bits((bool)v);
            else if (v is DateTime) text = ((DateTime)v).Ticks + "," + (int)((DateTime)v).Kind;
            else if (f.FieldType == typeof(int[])) text = List((int[])v, x => x.ToString());
            else text = List((bool[])v, Bits);
            s.Append(f.Name).Append('=').Append(text).Append('\n');
        }
        return s.ToString();
    }

    static List<PlayerData> Records()
    {
        var list = new List<PlayerData>();
        list.Add(new PlayerData());  // all defaults, every array null

        var full = new PlayerData();
        full.lastLevel = 17; full.totalLevelNum = 33; full.selectedChar = 2; full.coins = 98765;
        full.highScore = 260000; full.polisOutfit = 3; full.ghostOutfit = 0; full.lightOutfit = 4;
        full.userAge = 27; full.jumpTutoShowed = true; full.comeBackGeted = true; full.ageGeted = true;
        full.fxOn = true; full.musicOn = false; full.lockG = false; full.lockL = true; full.noAds = true;
        full.shieldTaken = true; full.coilSTaken = true;
        full.coinStars = new int[33];
        for (int i = 0; i < 17; i++) full.coinStars[i] = (i * 7) % 3;
        full.policePowers = new int[] { 2, 2, 2, 2 };
        full.ghostPowers = new int[] { 1, 0, 2, 1 };
        full.lightPowers = new int[] { 0, 1, 0, 0 };
        full.ups = new bool[] { false, true, true, false, true, false };
        full.polisOuts = new bool[] { true, false, true, false, true, false };
        full.ghostOuts = new bool[] { true, false, false, false, false, false };
        full.lightOuts = new bool[] { true, true, true, true, true, true };
        full.firstOpenTime = new DateTime(2025, 7, 14, 21, 3, 59, DateTimeKind.Local).AddTicks(1234567);
        list.Add(full);

        var odd = new PlayerData();
        odd.lastLevel = int.MinValue; odd.coins = int.MaxValue; odd.selectedChar = -1;
        odd.fightTutoShowed = true; odd.firstTimeGeted = true; odd.isRated = true; odd.flyTaken = true;
        odd.coinTaken = true; odd.pizzaTaken = true;
        odd.coinStars = new int[0];
        odd.ghostPowers = new int[] { 5, -3 };
        odd.ups = new bool[0];
        odd.lightOuts = new bool[300];
        odd.lightOuts[299] = true;
        odd.firstOpenTime = DateTime.SpecifyKind(DateTime.MaxValue, DateTimeKind.Utc);
        list.Add(odd);

        var now = new PlayerData();
        now.policePowers = new int[] { 1, 1, 1, 1 };
        now.firstOpenTime = DateTime.Now;
        list.Add(now);
        return list;
    }

    public static int Main(string[] args)
    {
        try
        {
            var formatter = new BinaryFormatter();
            if (args.Length == 2 && args[0] == "write")
            {
                List<PlayerData> records = Records();
                for (int i = 0; i < records.Count; i++)
                {
                    string stem = Path.Combine(args[1], "peer" + i);
                    using (var file = File.Create(stem + ".dat")) formatter.Serialize(file, records[i]);
                    File.WriteAllText(stem + ".txt", Dump(records[i]));
                }
                return 0;
            }
            if (args.Length == 2 && args[0] == "read")
            {
                using (var file = File.OpenRead(args[1]))
                {
                    object o = formatter.Deserialize(file);
                    var d = o as PlayerData;
                    if (d == null) throw new Exception("not a PlayerData: " + o.GetType());
                    Console.Out.Write(Dump(d));
                }
                return 0;
            }
            Console.Error.WriteLine("usage: SavePeer write DIR | read FILE");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine("peer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
