object Form1: TForm1
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Sondrel v1.01'
  ClientHeight = 356
  ClientWidth = 327
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = []
  OldCreateOrder = False
  Position = poDesktopCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 12
  object Label1: TLabel
    Left = 192
    Top = 336
    Width = 124
    Height = 12
    Caption = 'RIFF WAVE header'
  end
  object Edit1: TEdit
    Left = 8
    Top = 16
    Width = 241
    Height = 20
    TabOrder = 0
    Text = 'Edit1'
  end
  object Button1: TButton
    Left = 248
    Top = 16
    Width = 75
    Height = 25
    Caption = 'WAVE 参照'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Memo1: TMemo
    Left = 8
    Top = 48
    Width = 241
    Height = 281
    Lines.Strings = (
      'Memo1')
    TabOrder = 2
  end
  object Button2: TButton
    Left = 248
    Top = 56
    Width = 75
    Height = 25
    Caption = 'クリップボード'
    TabOrder = 3
    OnClick = Button2Click
  end
  object OpenDialog1: TOpenDialog
    Left = 280
    Top = 296
  end
end
